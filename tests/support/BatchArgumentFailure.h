#pragma once

#include "batch/BatchOptions.h"
#include "core/Failure.h"

#include <QString>
#include <QStringList>

namespace tess {

// What tessaline-batch says of a command line it refuses, or "<accepted>".
inline QString failureOf(const QStringList& arguments) {
    try {
        parseBatchArguments(arguments);
    } catch (const Failure& failure) {
        return failure.description();
    }
    return QStringLiteral("<accepted>");
}

} // namespace tess
