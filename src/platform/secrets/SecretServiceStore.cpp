#include "platform/secrets/SecretServiceStore.h"

#include <libsecret/secret.h>

namespace secrets {

namespace {

// Owns one reference of a GLib object or structure.
template <typename T, void (*Free)(T*)>
struct Owned {
    T* value = nullptr;
    Owned() = default;
    explicit Owned(T* v) : value(v) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned()
    {
        if (value)
            Free(value);
    }
    T* get() const { return value; }
};

void freeError(GError* error) { g_error_free(error); }
void freeTable(GHashTable* table) { g_hash_table_unref(table); }
void freeValue(SecretValue* value) { secret_value_unref(value); }
void freeItems(GList* items) { g_list_free_full(items, g_object_unref); }

QString messageOf(const GError* error)
{
    return error && error->message ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
}

// What a failed call means for the caller.
SecretStoreError errorFrom(const GError* error)
{
    if (error && error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED)
        return {SecretStoreError::Kind::locked, messageOf(error)};
    if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        return {SecretStoreError::Kind::unavailable, messageOf(error)};
    if (error && error->domain == G_DBUS_ERROR)
        return {SecretStoreError::Kind::unavailable, messageOf(error)};
    if (error && error->domain == G_IO_ERROR)
        return {SecretStoreError::Kind::unavailable, messageOf(error)};
    return {SecretStoreError::Kind::failed, messageOf(error)};
}

} // namespace

struct SecretServiceStore::Impl {
    QByteArray schemaName;
    QByteArray label;
    SecretSchema schema{};
    SecretService* service = nullptr;
    GCancellable* cancellable = nullptr;

    ~Impl()
    {
        if (service)
            g_object_unref(service);
        if (cancellable)
            g_object_unref(cancellable);
    }

    // The attributes of a key; the texts live as long as `storage`.
    GHashTable* attributes(const SecretKey& key, QByteArray& serviceText, QByteArray& accountText) const
    {
        serviceText = key.service.toUtf8();
        accountText = key.account.toUtf8();
        GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), serviceText.data());
        g_hash_table_insert(table, const_cast<char*>("account"), accountText.data());
        return table;
    }
};

std::shared_ptr<SecretServiceStore> SecretServiceStore::connect(const QString& schemaName, const QString& label)
{
    auto impl = std::make_unique<Impl>();
    impl->schemaName = schemaName.toUtf8();
    impl->label = label.toUtf8();
    impl->schema.name = impl->schemaName.constData();
    impl->schema.flags = SECRET_SCHEMA_NONE;
    impl->schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    impl->schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    impl->schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    impl->cancellable = g_cancellable_new();

    Owned<GError, freeError> error;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, impl->cancellable, &error.value);
    if (!service)
        return nullptr;
    impl->service = service;
    // A service that is on the bus but does not answer its own calls is no service: a
    // search for nothing proves it answers.
    QByteArray probeService, probeAccount;
    Owned<GHashTable, freeTable> probe(impl->attributes({QStringLiteral("probe"), QString()}, probeService, probeAccount));
    Owned<GError, freeError> probeError;
    Owned<GList, freeItems> found(secret_service_search_sync(service, &impl->schema, probe.get(), SECRET_SEARCH_NONE,
                                                             impl->cancellable, &probeError.value));
    if (probeError.get())
        return nullptr;
    return std::make_shared<SecretServiceStore>(std::move(impl));
}

SecretServiceStore::SecretServiceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::cancel()
{
    g_cancellable_cancel(impl_->cancellable);
}

std::optional<QByteArray> SecretServiceStore::read(const SecretKey& key)
{
    QByteArray serviceText, accountText;
    Owned<GHashTable, freeTable> attributes(impl_->attributes(key, serviceText, accountText));
    Owned<GError, freeError> error;
    // No SECRET_SEARCH_UNLOCK: a locked item is reported, never prompted for.
    Owned<GList, freeItems> items(secret_service_search_sync(
        impl_->service, &impl_->schema, attributes.get(), SECRET_SEARCH_LOAD_SECRETS, impl_->cancellable, &error.value));
    if (error.get())
        throw errorFrom(error.get());
    if (!items.get())
        return std::nullopt;
    auto* item = static_cast<SecretItem*>(items.get()->data);
    if (secret_item_get_locked(item))
        throw SecretStoreError(SecretStoreError::Kind::locked, QStringLiteral("the item is locked"));
    Owned<SecretValue, freeValue> value(secret_item_get_secret(item));
    if (!value.get())
        throw SecretStoreError(SecretStoreError::Kind::failed, QStringLiteral("the item gave no secret"));
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    if (length > static_cast<gsize>(maximumSecretBytes))
        throw SecretStoreError(SecretStoreError::Kind::failed, QStringLiteral("secret too large"));
    return QByteArray(bytes, static_cast<qsizetype>(length));
}

void SecretServiceStore::write(const SecretKey& key, const QByteArray& secret)
{
    if (secret.size() > maximumSecretBytes)
        throw SecretStoreError(SecretStoreError::Kind::failed, QStringLiteral("secret too large"));
    QByteArray serviceText, accountText;
    Owned<GHashTable, freeTable> attributes(impl_->attributes(key, serviceText, accountText));
    Owned<SecretValue, freeValue> value(secret_value_new(secret.constData(), secret.size(), "application/octet-stream"));
    Owned<GError, freeError> error;
    // Storing under the same attributes replaces the earlier item.
    if (!secret_service_store_sync(impl_->service, &impl_->schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                   impl_->label.constData(), value.get(), impl_->cancellable, &error.value))
        throw errorFrom(error.get());
}

void SecretServiceStore::remove(const SecretKey& key)
{
    QByteArray serviceText, accountText;
    Owned<GHashTable, freeTable> attributes(impl_->attributes(key, serviceText, accountText));
    Owned<GError, freeError> error;
    // False without an error means there was nothing to remove.
    if (!secret_service_clear_sync(impl_->service, &impl_->schema, attributes.get(), impl_->cancellable, &error.value)
        && error.get())
        throw errorFrom(error.get());
}

} // namespace secrets
