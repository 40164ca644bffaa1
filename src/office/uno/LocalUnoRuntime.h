#pragma once

#include <QString>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace tess::uno {

// The UNO runtime inside this program, bootstrapped once from the office's
// own configuration (fundamentalrc and unorc of its program folder) and kept
// for the life of the program. Throws tess::Failure when it cannot start.
css::uno::Reference<css::uno::XComponentContext> localUnoContext(const QString& programFolder);

} // namespace tess::uno
