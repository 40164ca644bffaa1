#pragma once

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace tess::test {

// The line labels named by error reports, in the order they were shown.
inline QList<int> labelsOf(const QStringList& reports) {
    static const QRegularExpression line(QStringLiteral(" at line (\\d+)\r\r"));
    QList<int> labels;
    for (const QString& text : reports)
        if (const auto match = line.match(text); match.hasMatch())
            labels << match.captured(1).toInt();
    return labels;
}

} // namespace tess::test
