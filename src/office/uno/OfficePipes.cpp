#include "office/uno/OfficePipes.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <atomic>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace tess::uno {

namespace {

const QString pipePrefix = QStringLiteral("tessaline_office_");

} // namespace

QString newPipeName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("%1%2_%3_%4")
        .arg(pipePrefix, OfficeOwner::current().tag())
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

std::optional<OfficeOwner> ownerOfPipe(const QString& pipeName) {
    static const QRegularExpression name(QStringLiteral("^") +
                                         QRegularExpression::escape(pipePrefix) +
                                         QStringLiteral(R"((\d+)_(\d+)_\d+_[0-9a-f]+$)"));
    const auto match = name.match(pipeName);
    if (!match.hasMatch())
        return std::nullopt;
    return OfficeOwner{match.captured(1).toLongLong(), match.captured(2).toLongLong()};
}

QString pipeFilePrefix() {
#if defined(Q_OS_UNIX)
    return QStringLiteral("/tmp/OSL_PIPE_%1_").arg(::getuid());
#else
    return QString();
#endif
}

QString pipeFilePath(const QString& pipeName) {
    const QString prefix = pipeFilePrefix();
    return prefix.isEmpty() || pipeName.isEmpty() ? QString() : prefix + pipeName;
}

QString singleOfficePipeName(const QString& profileUrl) {
    // The MD5 digest of the URL in UTF-16, each byte in hexadecimal without
    // leading zero.
    QByteArray utf16;
    for (const QChar c : profileUrl)
        utf16.append(static_cast<char>(c.unicode() & 0xff))
            .append(static_cast<char>(c.unicode() >> 8));
    QString digest;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        digest += QString::number(static_cast<unsigned char>(byte), 16);
    return QStringLiteral("SingleOfficeIPC_") + digest;
}

} // namespace tess::uno
