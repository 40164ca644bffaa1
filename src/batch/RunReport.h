#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace tess {

struct FileOutcome;

// One JSON object on one line, its fields in the order they were added (a
// person reading the report sees position and input first).
class ReportRecord {
public:
    ReportRecord& add(const QString& key, const QJsonValue& value);
    QJsonValue value(const QString& key) const;
    QStringList keys() const;
    // The object as compact JSON, without the line feed.
    QByteArray toJson() const;

private:
    QList<QPair<QString, QJsonValue>> fields_;
};

// The record of one file: "type" "file", position, input, output (null when
// nothing was written), status ("ok", "failed", or "interrupted" for a file
// given up when a signal ended the run), reason (null when ok), seconds,
// retried (and retryReason when it was), route (null when no replacement was
// made).
ReportRecord fileRecord(const FileOutcome& outcome);

// The record of a name skipped before the run (not valid UTF-8, ...): the
// fields of a file's record, position null, status "skipped". `name` is the
// name as the result lines show it.
ReportRecord skippedRecord(const QString& name, const QString& reason);

// How a run ended, beside its outcomes.
struct RunEnd {
    qsizetype skipped = 0;      // names skipped before the run
    QString interruptedBy;      // the signal that ended the run ("SIGTERM"), if one did
    qsizetype notProcessed = 0; // listed files never begun
    QString cannotStart;        // why no office could be started, when none could
};

// The closing record: "type" "totals", files (the skipped names included),
// ok, failed, filesInterrupted, skipped, retried, withWarnings, cells,
// filesChanged, sets, interrupted (the signal's name, null when the run was
// not interrupted), notProcessed, seconds; for a run that could not start,
// last "cannotStart" with the reason.
ReportRecord totalsRecord(const QList<FileOutcome>& outcomes, double seconds,
                          const RunEnd& end = {});

// Hands outcomes on in list order, whatever order they finish in: an outcome
// is held back until every earlier position has been handed on.
class ListOrder {
public:
    // Takes one finished outcome; returns the outcomes that are now next in
    // the list, in order (possibly none).
    QList<FileOutcome> take(const FileOutcome& outcome);
    // Everything still held back, in list order (a run that stopped early
    // leaves gaps).
    QList<FileOutcome> rest();

private:
    int next_ = 1;
    QMap<int, FileOutcome> waiting_;
};

// The --report file: one record per file in list order, written as soon as
// all earlier files are through, then the totals. Every line is flushed when
// written, so a run that is cut short leaves complete lines.
class RunReport {
public:
    // Creates (or empties) the file. Throws tess::Failure when it cannot.
    explicit RunReport(const QString& path);
    ~RunReport();

    // A name skipped before the run; told before any file.
    void skipped(const QString& name, const QString& reason);
    void fileDone(const FileOutcome& outcome);
    // Writes the files still held back and the totals. Throws tess::Failure
    // when the file cannot be written.
    void finish(const QList<FileOutcome>& outcomes, double seconds, const RunEnd& end = {});

private:
    void write(const ReportRecord& record);

    QFile file_;
    ListOrder order_;
    QString failure_; // the first write that failed
};

} // namespace tess
