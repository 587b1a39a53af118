#include "PelloraCore/LiveFootageAPI.h"

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

LiveFootageAPI::LiveFootageAPI(std::shared_ptr<PelloraAPIContract::APIProtocol> client)
    : client(std::move(client))
{
}

runtime::Task<Schemas::ClipStart> LiveFootageAPI::startClip(Schemas::StartClip)
{
    co_return Schemas::ClipStart{};
}

runtime::Task<void> LiveFootageAPI::uploadPoster(QByteArray, QString)
{
    co_return;
}

runtime::Task<Schemas::Clip> LiveFootageAPI::completeClip(QString, std::vector<Schemas::UploadedPart>)
{
    co_return Schemas::Clip{};
}

runtime::Task<QHash<QString, QUrl>> LiveFootageAPI::clipLinks(std::vector<QString>, ClipLinkPurpose)
{
    co_return QHash<QString, QUrl>{};
}

runtime::Task<ClipWordsTable> LiveFootageAPI::clipWords(std::vector<QString>)
{
    co_return ClipWordsTable{};
}

} // namespace PelloraCore
