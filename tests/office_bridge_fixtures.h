#pragma once
// Helpers for the tests of the LibreOffice bridge: small spreadsheets written
// as flat OpenDocument XML, the calls of one file as the program makes them,
// and reading back what the office stored.

#include "QtPrinters.h"
#include "core/Failure.h"
#include "office/OfficeBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace tess::test {

inline QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Writes a spreadsheet in flat OpenDocument XML (.fods): one sheet per entry,
// named Sheet1, Sheet2, ..., each holding its texts in column A.
inline void writeFlatSpreadsheet(const QString& path, const QList<QStringList>& sheets) {
    QString body;
    for (qsizetype s = 0; s < sheets.size(); ++s) {
        body += QStringLiteral("<table:table table:name=\"Sheet%1\">").arg(s + 1);
        for (const QString& text : sheets[s])
            body += text.isNull() // a null text stands for an empty cell
                        ? QStringLiteral("<table:table-row><table:table-cell/></table:table-row>")
                        : QStringLiteral("<table:table-row><table:table-cell "
                                         "office:value-type=\"string\"><text:p>%1</text:p>"
                                         "</table:table-cell></table:table-row>")
                              .arg(text.toHtmlEscaped());
        body += QStringLiteral("</table:table>");
    }
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>"
            "</office:document>\n")
            .arg(body);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(xml.toUtf8());
}

inline PropertyList hiddenLoad() {
    return {MakePropertyValue("Hidden", true)};
}

inline PropertyList calc8Store(const QString& password = {}) {
    PropertyList args{MakePropertyValue("FilterName", QStringLiteral("calc8"))};
    if (!password.isEmpty())
        args << MakePropertyValue("Password", password);
    return args;
}

// The 18 arguments of a replace-all over every sheet.
inline PropertyList replaceAllArgs(const QString& find, const QString& replace, bool matchCase) {
    return {
        MakePropertyValue("SearchItem.StyleFamily", std::int16_t(2)),
        MakePropertyValue("SearchItem.CellType", std::int16_t(0)),
        MakePropertyValue("SearchItem.RowDirection", true),
        MakePropertyValue("SearchItem.AllTables", true),
        MakePropertyValue("SearchItem.Backward", false),
        MakePropertyValue("SearchItem.Pattern", false),
        MakePropertyValue("SearchItem.Content", false),
        MakePropertyValue("SearchItem.AsianOptions", false),
        MakePropertyValue("SearchItem.AlgorithmType", std::int16_t(0)),
        MakePropertyValue("SearchItem.SearchFlags", std::int32_t(65536)),
        MakePropertyValue("SearchItem.SearchString", find),
        MakePropertyValue("SearchItem.ReplaceString", replace),
        MakePropertyValue("SearchItem.Locale", std::int16_t(255)),
        MakePropertyValue("SearchItem.ChangedChars", std::int16_t(2)),
        MakePropertyValue("SearchItem.DeletedChars", std::int16_t(2)),
        MakePropertyValue("SearchItem.InsertedChars", std::int16_t(2)),
        MakePropertyValue("SearchItem.TransliterateFlags", std::int16_t(matchCase ? 1024 : 1280)),
        MakePropertyValue("SearchItem.Command", std::int16_t(3)),
    };
}

// One file as the program handles it: load hidden, replace all (when a find
// text is given), store with the given arguments, close.
inline void processFile(OfficeBridge& office, const QString& input, const QString& output,
                        const QString& find = {}, const QString& replace = {},
                        bool matchCase = false, const PropertyList& storeArgs = calc8Store()) {
    const OfficeRef manager = office.serviceManager();
    const OfficeRef desktop = office.createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
    const OfficeRef dispatcher =
        office.createInstance(manager, "com.sun.star.frame.DispatchHelper");
    if (!find.isEmpty()) {
        const OfficeRef frame = office.getFrame(office.getCurrentController(document));
        office.executeDispatch(dispatcher, frame, ".uno:ExecuteSearch", "", 0,
                               replaceAllArgs(find, replace, matchCase));
    }
    office.storeToURL(document, fileUrl(output), storeArgs);
    office.close(document, true);
}

// A member of a stored OpenDocument package, read with unzip.
inline QString packageMember(const QString& package, const QString& member) {
    QProcess unzip;
    unzip.start("unzip", {"-p", package, member});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << package.toStdString() << " " << member.toStdString();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The texts of the cells of every sheet of a stored .ods, sheet by sheet.
inline QList<QStringList> sheetTexts(const QString& package) {
    const QString content = packageMember(package, "content.xml");
    QList<QStringList> sheets;
    qsizetype at = 0;
    while ((at = content.indexOf("<table:table ", at)) >= 0) {
        const qsizetype end = content.indexOf("</table:table>", at);
        const QString sheet = content.mid(at, end - at);
        QStringList texts;
        qsizetype p = 0;
        while ((p = sheet.indexOf("<text:p>", p)) >= 0) {
            p += 8;
            texts << sheet.mid(p, sheet.indexOf("</text:p>", p) - p);
        }
        sheets << texts;
        at = end;
    }
    return sheets;
}

// Runs a call that must fail and returns the description it failed with.
template <class Call> QString failureOf(Call call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.description();
    }
    ADD_FAILURE() << "the call did not fail";
    return {};
}

} // namespace tess::test
