#pragma once
// The ticket the stand-in service redeems for Sign in with Apple: 43 base64url characters
// that only a stand-in on this machine takes (a real service refuses it). The stand-in's
// sign-in hands it over and the stand-in checks it, so both read it here, and what only
// checks it builds no sign-in. Any thread.
//
//   if (body.value("ticket", std::string()) != Pellora::standInAppleTicket().toStdString())
//       return refused;

#include <QString>

namespace Pellora {

QString standInAppleTicket();

} // namespace Pellora
