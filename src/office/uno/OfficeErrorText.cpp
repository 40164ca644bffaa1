#include "office/uno/OfficeErrorText.h"

#include <QRegularExpression>

namespace tess::uno {

namespace {

// The classes of the office's error codes, as its messages name them.
QString phraseForClass(const QString& errorClass) {
    static const struct {
        const char* name;
        const char* phrase;
    } phrases[] = {
        {"Abort", "the operation was cancelled"},
        {"NotExists", "the file or folder does not exist"},
        {"AlreadyExists", "the file already exists"},
        {"Access", "access was denied"},
        {"Path", "the path is not valid"},
        {"Locking", "the file is locked"},
        {"Parameter", "the office did not accept the arguments"},
        {"Space", "the disk is full"},
        {"NotSupported", "the office does not support this"},
        {"Read", "the file could not be read"},
        {"Write", "the file could not be written"},
        {"Version", "the file is of a version the office cannot handle"},
        {"Format", "the file is not in a format the office can handle"},
        {"Create", "the file could not be created"},
        {"Import", "the file could not be read in"},
        {"Export", "the document could not be written out"},
    };
    for (const auto& entry : phrases) {
        if (errorClass == QLatin1String(entry.name))
            return QString::fromLatin1(entry.phrase);
    }
    return QStringLiteral("the office reported an error");
}

} // namespace

QString describeOfficeError(const QString& message) {
    static const QRegularExpression code(
        QStringLiteral(R"((0x[0-9a-fA-F]+)\(Error Area:\w+ Class:(\w+) Code:\d+\))"));
    if (const auto match = code.match(message); match.hasMatch())
        return QStringLiteral("%1 (error %2)")
            .arg(phraseForClass(match.captured(2)), match.captured(1));
    static const QRegularExpression location(QStringLiteral(R"( at \./\S+:\d+)"));
    return QString(message).remove(location).trimmed();
}

} // namespace tess::uno
