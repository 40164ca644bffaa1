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
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace tess::test {

// The office's own program folder, links resolved.
inline QString realOfficeFolder() {
    return QFileInfo(QStringLiteral("/usr/lib/libreoffice/program")).canonicalFilePath();
}

// A program folder like the office's own whose soffice.bin is `script`: a
// stand-in office that ends, hangs or starts the real one late.
inline QString officeFolderWith(const QString& folder, const QByteArray& script) {
    const QDir real(realOfficeFolder());
    QDir().mkpath(folder);
    for (const QString& name : real.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (name != "soffice.bin")
            QFile::link(real.filePath(name), folder + "/" + name);
    QFile file(folder + "/soffice.bin");
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

inline QString fileUrl(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// Writes a flat OpenDocument spreadsheet (.fods) whose spreadsheet element
// holds `body`; formulas may use the OpenFormula namespace "of".
inline void writeFlatDocument(const QString& path, const QString& body) {
    const QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
            "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:body><office:spreadsheet>%1</office:spreadsheet></office:body>"
            "</office:document>\n")
            .arg(body);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(xml.toUtf8());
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
    writeFlatDocument(path, body);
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

// One file through the document's own replace-all: load hidden, replaceAll
// for each search, store, close. Returns the counts of every search.
inline QList<SheetCounts> processFileThroughDocument(OfficeBridge& office, const QString& input,
                                                     const QString& output,
                                                     const QList<SearchDescription>& searches,
                                                     const PropertyList& storeArgs = calc8Store()) {
    const OfficeRef desktop =
        office.createInstance(office.serviceManager(), "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, fileUrl(input), "_blank", 0, hiddenLoad());
    QList<SheetCounts> counts;
    for (const SearchDescription& search : searches)
        counts << office.replaceAll(document, search);
    office.storeToURL(document, fileUrl(output), storeArgs);
    office.close(document, true);
    return counts;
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

// The members of a stored package, as unzip lists them.
inline QStringList packageMembers(const QString& package) {
    QProcess unzip;
    unzip.start("unzip", {"-Z1", package});
    EXPECT_TRUE(unzip.waitForFinished(30000));
    return QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Everything a stored .ods holds in its cells, one entry per cell that holds
// anything, keyed "Sheet!column,row": the formula, the value and its type,
// the text, the style and the note. Named ranges come as "name:<name>". Two
// documents with the same entries have the same content cell by cell.
inline QMap<QString, QString> cellsOf(const QString& package) {
    QMap<QString, QString> cells;
    QXmlStreamReader xml(packageMember(package, "content.xml"));
    QString sheet;
    int row = 0;
    int column = 0;
    int rowRepeat = 1;
    QList<std::pair<int, QString>> rowCells; // column repeat, description
    while (!xml.atEnd()) {
        xml.readNext();
        const QString name = xml.qualifiedName().toString();
        if (xml.isStartElement() && name == "table:table") {
            sheet = xml.attributes().value("table:name").toString();
            row = 0;
        } else if (xml.isStartElement() && name == "table:named-range") {
            cells.insert("name:" + xml.attributes().value("table:name").toString(),
                         xml.attributes().value("table:cell-range-address").toString());
        } else if (xml.isStartElement() && name == "table:table-row") {
            const auto repeat = xml.attributes().value("table:number-rows-repeated");
            rowRepeat = repeat.isEmpty() ? 1 : repeat.toInt();
            rowCells.clear();
        } else if (xml.isEndElement() && name == "table:table-row") {
            bool empty = true;
            for (const auto& cell : rowCells)
                empty = empty && cell.second.isEmpty();
            for (int r = 0; r < rowRepeat && !empty; ++r, ++row) {
                column = 0;
                for (const auto& [columnRepeat, description] : rowCells)
                    for (int c = 0; c < columnRepeat; ++c, ++column)
                        if (!description.isEmpty())
                            cells.insert(QStringLiteral("%1!%2,%3").arg(sheet).arg(column).arg(row),
                                         description);
            }
            if (empty)
                row += rowRepeat;
        } else if (xml.isStartElement() &&
                   (name == "table:table-cell" || name == "table:covered-table-cell")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const auto repeat = attributes.value("table:number-columns-repeated");
            QStringList parts;
            for (const char* attribute :
                 {"table:formula", "office:value-type", "office:value", "office:string-value",
                  "office:date-value", "office:boolean-value", "table:style-name"})
                if (attributes.hasAttribute(attribute))
                    parts << QString::fromLatin1(attribute).section(':', 1) + "=" +
                                 attributes.value(attribute).toString();
            // The text and the note: the paragraphs inside the cell, in order.
            QString text;
            QString note;
            int depth = 1;
            int paragraphs = 0;
            bool inNote = false;
            while (depth > 0 && !xml.atEnd()) {
                xml.readNext();
                const QString inner = xml.qualifiedName().toString();
                if (xml.isStartElement()) {
                    ++depth;
                    if (inner == "office:annotation")
                        inNote = true;
                    if (inner == "text:p") {
                        ++paragraphs;
                        (inNote ? note : text) += "\n";
                    }
                } else if (xml.isEndElement()) {
                    --depth;
                    if (inner == "office:annotation")
                        inNote = false;
                    if (inner == "text:p")
                        --paragraphs;
                } else if (xml.isCharacters() && paragraphs > 0) {
                    (inNote ? note : text) += xml.text().toString();
                }
            }
            if (!text.isEmpty())
                parts << "text=" + text.mid(1);
            if (!note.isEmpty())
                parts << "note=" + note.mid(1);
            const bool onlyStyle = parts.size() == 1 && parts[0].startsWith("style-name=");
            rowCells.append({repeat.isEmpty() ? 1 : repeat.toInt(),
                             parts.isEmpty() || onlyStyle ? QString() : parts.join(" | ")});
        }
    }
    return cells;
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
