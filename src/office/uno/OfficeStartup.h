#pragma once

#include "office/uno/OfficeCallThread.h"
#include "office/uno/OfficeLocator.h"
#include "office/uno/OfficeProcess.h"

#include <chrono>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace tess::uno {

// Starts the office process and connects to it over a pipe of a new name,
// retrying every few tens of milliseconds until the deadline. A first start
// on a fresh profile only sets the profile up and ends with exit code 81;
// the office is then started once more. The connection attempts run on
// `calls`, each within what is left of the deadline. Returns the office's component
// context; throws tess::Failure with the reason when the office cannot be
// reached (the process is then ended).
css::uno::Reference<css::uno::XComponentContext>
startAndConnect(OfficeProcess& process, OfficeCallThread& calls, const OfficeInstallation& office,
                const css::uno::Reference<css::uno::XComponentContext>& localContext,
                std::chrono::milliseconds deadline);

} // namespace tess::uno
