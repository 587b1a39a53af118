#include "platform/secrets/SecretServiceStore.h"

#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <set>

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
void freeCancellable(GCancellable* cancellable) { g_object_unref(cancellable); }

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

// Whether a call may have failed because the daemon the service was opened on has gone:
// a keyring daemon started again owns the name under a new address (calls to the old one
// reach no one) and knows no session of ours (libsecret hands that answer on without its
// name, as a D-Bus error of no known kind).
bool daemonMayBeGone(const GError* error)
{
    if (!error)
        return false;
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER
               || error->code == G_DBUS_ERROR_UNKNOWN_OBJECT || error->code == G_DBUS_ERROR_UNKNOWN_METHOD
               || error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_DISCONNECTED;
    return error->domain == G_IO_ERROR && (error->code == G_IO_ERROR_DBUS_ERROR || error->code == G_IO_ERROR_CLOSED);
}

// The one thread every keyring call of the process runs on, so that no caller's thread
// waits for the bus longer than its own bound allows. Never destroyed: a call still
// winding down after its caller stopped waiting may run at exit.
runtime::Executor& keyringWorker()
{
    static auto* worker = new runtime::ThreadExecutor("secret service");
    return *worker;
}

} // namespace

// Hands calls to the keyring worker and waits for each at most the store's bound. A call
// whose bound passes is cancelled (GDBus returns from a cancelled call at once), so a
// keyring daemon that never answers holds neither the caller nor the worker.
class SecretServiceStore::CallGate {
public:
    explicit CallGate(std::chrono::milliseconds bound) : bound_(bound) {}

    std::chrono::milliseconds bound() const { return bound_; }

    // Cancels the calls under way and fails every later one.
    void cancelAll()
    {
        runtime::MutexLock lock(mutex_);
        cancelled_ = true;
        for (GCancellable* running : running_)
            g_cancellable_cancel(running);
    }

    template <typename Result>
    Result run(std::function<Result(GCancellable*)> call)
    {
        // Shared with the worker, which may finish after the caller stopped waiting.
        struct Slot {
            runtime::Mutex mutex;
            std::condition_variable done;
            bool finished TOVO_GUARDED_BY(mutex) = false;
            std::optional<Result> result;
            std::exception_ptr failure;
            Owned<GCancellable, freeCancellable> cancellable{g_cancellable_new()};
        };
        auto slot = std::make_shared<Slot>();
        {
            runtime::MutexLock lock(mutex_);
            if (cancelled_)
                throw SecretStoreError(SecretStoreError::Kind::unavailable, QStringLiteral("the store was cancelled"));
            running_.insert(slot->cancellable.get());
        }
        keyringWorker().enqueue([slot, call = std::move(call)] {
            try {
                slot->result = call(slot->cancellable.get());
            } catch (...) {
                slot->failure = std::current_exception();
            }
            runtime::MutexLock lock(slot->mutex);
            slot->finished = true;
            slot->done.notify_all();
        });
        bool finished = false;
        {
            const auto deadline = std::chrono::steady_clock::now() + bound_;
            runtime::UniqueLock lock(slot->mutex);
            while (!slot->finished && lock.waitUntil(slot->done, deadline) != std::cv_status::timeout) {
            }
            finished = slot->finished;
        }
        {
            runtime::MutexLock lock(mutex_);
            running_.erase(slot->cancellable.get());
        }
        if (!finished) {
            g_cancellable_cancel(slot->cancellable.get());
            throw SecretStoreError(SecretStoreError::Kind::unavailable,
                                   QStringLiteral("the Secret Service did not answer in time"));
        }
        if (slot->failure)
            std::rethrow_exception(slot->failure);
        return std::move(*slot->result);
    }

private:
    const std::chrono::milliseconds bound_;
    runtime::Mutex mutex_;
    bool cancelled_ TOVO_GUARDED_BY(mutex_) = false;
    std::set<GCancellable*> running_ TOVO_GUARDED_BY(mutex_);
};

// What the calls use on the worker; shared with them, so that a call that outlives its
// waiting caller (or the store) still finds it.
struct SecretServiceStore::Impl {
    QByteArray schemaName;
    QByteArray label;
    SecretSchema schema{};
    SecretService* service = nullptr;
    // Set when a call found the service's daemon gone; the worker's only.
    bool serviceGone = false;

    ~Impl()
    {
        if (service)
            g_object_unref(service);
    }

    // Opens the service (a session with the daemon that owns its name now).
    void open(GCancellable* cancellable)
    {
        serviceGone = false;
        if (service) {
            g_object_unref(service);
            service = nullptr;
            // libsecret keeps one service for the process: let go of the stale one so
            // that the next is opened afresh.
            secret_service_disconnect();
        }
        Owned<GError, freeError> error;
        service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.value);
        if (!service)
            throw error.get() ? errorFrom(error.get())
                              : SecretStoreError(SecretStoreError::Kind::unavailable, QStringLiteral("no Secret Service"));
    }

    // The error a failed call throws, noting whether the daemon may have gone.
    SecretStoreError failure(const GError* error)
    {
        serviceGone = serviceGone || daemonMayBeGone(error);
        return errorFrom(error);
    }

    // Runs a call; one that failed as if the daemon had gone runs once more against the
    // service opened again, so that trying again works without a restart of the program.
    // The calls are replacements, lookups and removals: running one twice is harmless.
    template <typename Result>
    Result withService(GCancellable* cancellable, const std::function<Result()>& call)
    {
        // Only this call's own failure says whether to open the service again.
        serviceGone = false;
        try {
            return call();
        } catch (const SecretStoreError&) {
            if (!serviceGone || g_cancellable_is_cancelled(cancellable))
                throw;
        }
        open(cancellable);
        return call();
    }

    // The attributes of a key; the texts live as long as `serviceText` and `accountText`.
    GHashTable* attributes(const SecretKey& key, QByteArray& serviceText, QByteArray& accountText) const
    {
        serviceText = key.service.toUtf8();
        accountText = key.account.toUtf8();
        GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), serviceText.data());
        g_hash_table_insert(table, const_cast<char*>("account"), accountText.data());
        return table;
    }

    // The items kept under `key`, locked ones included.
    GList* search(const SecretKey& key, SecretSearchFlags flags, GCancellable* cancellable)
    {
        QByteArray serviceText, accountText;
        Owned<GHashTable, freeTable> table(attributes(key, serviceText, accountText));
        Owned<GError, freeError> error;
        GList* items = secret_service_search_sync(service, &schema, table.get(), flags, cancellable, &error.value);
        if (error.get()) {
            g_list_free_full(items, g_object_unref);
            throw failure(error.get());
        }
        return items;
    }
};

std::shared_ptr<SecretServiceStore> SecretServiceStore::connect(const QString& schemaName, const QString& label,
                                                                std::chrono::milliseconds bound)
{
    auto impl = std::make_shared<Impl>();
    impl->schemaName = schemaName.toUtf8();
    impl->label = label.toUtf8();
    impl->schema.name = impl->schemaName.constData();
    impl->schema.flags = SECRET_SCHEMA_NONE;
    impl->schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    impl->schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    impl->schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};

    auto gate = std::make_shared<CallGate>(bound);
    try {
        const bool answers = gate->run<bool>([impl](GCancellable* cancellable) {
            Owned<GError, freeError> error;
            impl->service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.value);
            if (!impl->service)
                return false;
            // A service that is on the bus but does not answer its own calls is no
            // service: a search for nothing proves it answers. The process's one service
            // may be left from a daemon gone since.
            return impl->withService<bool>(cancellable, [&] {
                Owned<GList, freeItems> found(impl->search({QStringLiteral("probe"), QString()}, SECRET_SEARCH_NONE, cancellable));
                return true;
            });
        });
        if (!answers)
            return nullptr;
    } catch (const SecretStoreError&) {
        return nullptr;
    }
    return std::make_shared<SecretServiceStore>(std::move(impl), std::move(gate));
}

SecretServiceStore::SecretServiceStore(std::shared_ptr<Impl> impl, std::shared_ptr<CallGate> gate)
    : impl_(std::move(impl))
    , gate_(std::move(gate))
{
}

SecretServiceStore::~SecretServiceStore() = default;

void SecretServiceStore::cancel()
{
    gate_->cancelAll();
}

std::optional<QByteArray> SecretServiceStore::read(const SecretKey& key)
{
    return gate_->run<std::optional<QByteArray>>([impl = impl_, key](GCancellable* cancellable) {
        return impl->withService<std::optional<QByteArray>>(cancellable, [&]() -> std::optional<QByteArray> {
            // No SECRET_SEARCH_UNLOCK: a locked item is reported, never prompted for.
            Owned<GList, freeItems> items(impl->search(key, SECRET_SEARCH_LOAD_SECRETS, cancellable));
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
        });
    });
}

void SecretServiceStore::write(const SecretKey& key, const QByteArray& secret)
{
    if (secret.size() > maximumSecretBytes)
        throw SecretStoreError(SecretStoreError::Kind::failed, QStringLiteral("secret too large"));
    gate_->run<bool>([impl = impl_, key, secret](GCancellable* cancellable) {
        return impl->withService<bool>(cancellable, [&] {
            QByteArray serviceText, accountText;
            Owned<GHashTable, freeTable> attributes(impl->attributes(key, serviceText, accountText));
            Owned<SecretValue, freeValue> value(
                secret_value_new(secret.constData(), secret.size(), "application/octet-stream"));
            Owned<GError, freeError> error;
            // Storing under the same attributes replaces the earlier item.
            if (!secret_service_store_sync(impl->service, &impl->schema, attributes.get(), SECRET_COLLECTION_DEFAULT,
                                           impl->label.constData(), value.get(), cancellable, &error.value))
                throw impl->failure(error.get());
            return true;
        });
    });
}

void SecretServiceStore::remove(const SecretKey& key)
{
    gate_->run<bool>([impl = impl_, key](GCancellable* cancellable) {
        return impl->withService<bool>(cancellable, [&] {
            // libsecret's clear passes over locked items and reports "nothing removed", which
            // would read as success: look first, and refuse while any matching item is locked.
            Owned<GList, freeItems> items(impl->search(key, SECRET_SEARCH_ALL, cancellable));
            for (GList* entry = items.get(); entry; entry = entry->next)
                if (secret_item_get_locked(static_cast<SecretItem*>(entry->data)))
                    throw SecretStoreError(SecretStoreError::Kind::locked, QStringLiteral("a matching item is locked"));
            for (GList* entry = items.get(); entry; entry = entry->next) {
                Owned<GError, freeError> error;
                if (!secret_item_delete_sync(static_cast<SecretItem*>(entry->data), cancellable, &error.value))
                    throw impl->failure(error.get());
            }
            return true;
        });
    });
}

} // namespace secrets
