// Benchmark: what counting the matching cells before a dispatched replace-all
// costs against the time of the whole file, and what the checks after a
// replacement cost (prints figures; not a test).
//
// Every file is processed five ways, in turns so that the machine's ups and
// downs fall on all alike: as the window did before counting (load hidden,
// dispatch one replace-all, store without the preview picture, close); with
// a count of the matching cells (one findAll over every sheet) just before
// the dispatch; with that count and the checks (formulas with errors before
// and after, cells that still match), as the window does now; and through
// the document's own replace-all, which counts by itself, without and with
// the checks, as tessaline-batch does now.
//
// The window also pauses two seconds between loading a file and its first
// dispatch, so its file takes that much longer than the office's own work;
// the count and the checks are printed against both.
//
// Usage: bench_count FOLDER_OF_ODS_FILES
#include "engine/FileChecks.h"
#include "office/SearchArguments.h"
#include "office/uno/LibreOfficeBridge.h"

#include <QCoreApplication>
#include <QDir>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <iterator>

using namespace tess;

namespace {

QString url(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

struct Variant {
    const char* name;
    bool dispatch;
    bool count;
    bool checks;
};

const Variant variants[] = {
    {"dispatch", true, false, false},
    {"dispatch + count", true, true, false},
    {"dispatch + count + checks (window)", true, true, true},
    {"document replace-all", false, false, false},
    {"document replace-all + checks (batch)", false, false, true},
};
constexpr int VariantCount = int(std::size(variants));

// The window's pause per file, in milliseconds.
constexpr double WindowPauseMs = 2000;

struct Totals {
    double fileMs = 0;
    double countMs = 0;
    double checksMs = 0;
    qint64 cells = 0;
    int files = 0;
};

// One file as the variant processes it.
void processFile(OfficeBridge& office, const QString& input, const QString& output,
                 const Variant& variant, Totals& totals) {
    QElapsedTimer file;
    file.start();
    const OfficeRef manager = office.serviceManager();
    const OfficeRef desktop = office.createInstance(manager, "com.sun.star.frame.Desktop");
    const OfficeRef document =
        office.loadComponentFromURL(desktop, url(input), "_blank", 0, {{"Hidden", true}});
    OfficeRef dispatcher;
    OfficeRef frame;
    if (variant.dispatch) {
        dispatcher = office.createInstance(manager, "com.sun.star.frame.DispatchHelper");
        frame = office.getFrame(office.getCurrentController(document));
    }
    SearchDescription search;
    search.find = QStringLiteral("apple");
    search.replace = QStringLiteral("pear");
    DocumentChecks checks(office, document);
    QElapsedTimer part;
    part.start();
    if (variant.checks)
        checks.takeErrorsBefore();
    totals.checksMs += part.nsecsElapsed() / 1e6;
    part.restart();
    if (variant.count)
        totals.cells += totalCells(checks.count(search));
    totals.countMs += part.nsecsElapsed() / 1e6;
    if (variant.dispatch)
        office.executeDispatch(
            dispatcher, frame, ".uno:ExecuteSearch", "", 0,
            searchArguments(QStringLiteral("apple"), QStringLiteral("pear"), false));
    else
        totals.cells += totalCells(office.replaceAll(document, search));
    part.restart();
    if (variant.checks) {
        checks.stillMatching(search);
        qint64 broken = 0;
        checks.brokenFormulas(&broken);
    }
    totals.checksMs += part.nsecsElapsed() / 1e6;
    office.storeToURL(document, url(output),
                      {{"FilterName", QStringLiteral("calc8")}, {"NoThumbnail", true}});
    office.close(document, true);
    totals.fileMs += file.nsecsElapsed() / 1e6;
    ++totals.files;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: bench_count FOLDER_OF_ODS_FILES\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QStringList names = folder.entryList({"*.ods"}, QDir::Files, QDir::Name);
    QTemporaryDir outputs;
    uno::LibreOfficeBridge office;
    office.serviceManager();

    Totals totals[VariantCount];
    int failures = 0;
    // A few files first, so that no variant pays for the office's warm-up.
    for (int i = 0; i < std::min<int>(5, names.size()); ++i) {
        Totals ignored;
        try {
            processFile(office, folder.filePath(names[i]), outputs.filePath("warm.ods"),
                        variants[2], ignored);
            processFile(office, folder.filePath(names[i]), outputs.filePath("warm.ods"),
                        variants[4], ignored);
        } catch (const std::exception&) {
        }
    }
    for (int i = 0; i < names.size(); ++i)
        for (int k = 0; k < VariantCount; ++k) {
            const int v = (i + k) % VariantCount; // each variant takes every turn in time
            try {
                processFile(office, folder.filePath(names[i]),
                            outputs.filePath(QString::number(v) + ".ods"), variants[v], totals[v]);
            } catch (const std::exception&) {
                // The dispatch crashes the office now and then on larger files;
                // the next call starts a fresh one.
                ++failures;
            }
        }
    const auto perFile = [](double ms, const Totals& t) { return t.files ? ms / t.files : 0.0; };
    const double dispatchMs = perFile(totals[0].fileMs, totals[0]);
    const double documentMs = perFile(totals[3].fileMs, totals[3]);
    out << QStringLiteral("%1 files, each processed %2 ways; ms per file\n")
               .arg(names.size())
               .arg(VariantCount);
    for (int v = 0; v < VariantCount; ++v) {
        const Totals& t = totals[v];
        out << QStringLiteral("  %1 %2 ms")
                   .arg(QString(variants[v].name), -40)
                   .arg(perFile(t.fileMs, t), 8, 'f', 2);
        const double base = variants[v].dispatch ? dispatchMs : documentMs;
        // Shares of the office's work on the file, and for the window's
        // route also of the window's whole file, its pause included.
        const auto share = [&](double ms) {
            QString text =
                QStringLiteral("%1 ms = %2%").arg(ms, 0, 'f', 2).arg(100 * ms / base, 0, 'f', 1);
            if (variants[v].dispatch)
                text += QStringLiteral(" (%1% of the window's file)")
                            .arg(100 * ms / (base + WindowPauseMs), 0, 'f', 2);
            return text;
        };
        if (variants[v].count)
            out << "   count " << share(perFile(t.countMs, t));
        if (variants[v].checks)
            out << "   checks " << share(perFile(t.checksMs, t));
        out << "\n";
    }
    out << QStringLiteral("  cells counted per file: %1; the percentages are of the same route "
                          "without count or checks; the window's file adds its pause of %2 s\n")
               .arg(double(totals[1].cells) / std::max(1, totals[1].files), 0, 'f', 1)
               .arg(WindowPauseMs / 1000, 0, 'f', 0);
    if (failures > 0)
        out << QStringLiteral("  files left out because the office died: %1\n").arg(failures);
    out.flush();
    return 0;
}
