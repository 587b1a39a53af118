#include "edit-model/YDVideoEditModel/DecodingErrors.h"

namespace YDVideoEditModel {

namespace {

const char* kindName(EditDecodingError::Kind kind)
{
    switch (kind) {
    case EditDecodingError::Kind::keyNotFound:
        return "key not found";
    case EditDecodingError::Kind::valueNotFound:
        return "value not found";
    case EditDecodingError::Kind::typeMismatch:
        return "type mismatch";
    case EditDecodingError::Kind::dataCorrupted:
        return "data corrupted";
    }
    return "";
}

} // namespace

EditDecodingError::EditDecodingError(Kind kind, QString description, CodingPath path)
    : json::DecodingError(description.toStdString())
    , m_kind(kind)
    , m_description(std::move(description))
    , m_path(std::move(path))
{
}

QString EditDecodingError::pathText() const
{
    QString text;
    for (const auto& key : m_path) {
        if (key.intValue) {
            text += QLatin1Char('[') + key.stringValue + QLatin1Char(']');
        } else {
            if (!text.isEmpty())
                text += QLatin1Char('.');
            text += key.stringValue;
        }
    }
    return text;
}

void EditDecodingError::prependPath(std::string_view key)
{
    m_path.insert(m_path.begin(), AnyCodingKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))));
    m_what.clear();
}

void EditDecodingError::prependPath(int index)
{
    m_path.insert(m_path.begin(), AnyCodingKey(index));
    m_what.clear();
}

const char* EditDecodingError::what() const noexcept
{
    try {
        if (m_what.empty()) {
            const QString path = pathText();
            m_what = std::string(kindName(m_kind)) + " at "
                + (path.isEmpty() ? std::string("the top level") : path.toStdString()) + ": "
                + m_description.toStdString();
        }
        return m_what.c_str();
    } catch (...) {
        return kindName(m_kind);
    }
}

const char* NewerEditProject::what() const noexcept
{
    return "The edit project was made by a newer version of the program";
}

} // namespace YDVideoEditModel
