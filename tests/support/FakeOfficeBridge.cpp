#include "FakeOfficeBridge.h"

#include "core/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

namespace tess {

struct FakeOfficeBridge::Object : OfficeObject {
    QString kind;
    QString name;
    int generation = 0;
    // Documents: where they came from, what was replaced, whether closed.
    QString url;
    QStringList replacements;
    bool closed = false;
    // Controllers and frames: their document.
    std::shared_ptr<Object> document;
};

namespace {

QString typed(const PropertyAny& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true:bool") : QStringLiteral("false:bool");
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return QString::number(v) + QStringLiteral(":short");
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return QString::number(v) + QStringLiteral(":long");
            else
                return v + QStringLiteral(":string");
        },
        value);
}

QString describeList(const PropertyList& properties) {
    QStringList parts;
    for (const PropertyValue& property : properties)
        parts << describeProperty(property);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString localFile(const QString& url) {
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || !parsed.isLocalFile() || !parsed.host().isEmpty())
        throw Failure(QStringLiteral("Unsupported URL <%1>").arg(url));
    return parsed.toLocalFile();
}

QString findValue(const PropertyList& args, const QString& name) {
    for (const PropertyValue& arg : args)
        if (arg.name == name)
            if (const QString* text = std::get_if<QString>(&arg.value))
                return *text;
    return QString();
}

} // namespace

QString describeProperty(const PropertyValue& property) {
    return property.name + QLatin1Char('=') + typed(property.value);
}

QString FakeOfficeBridge::Call::text() const {
    QStringList parts = arguments;
    if (name == QLatin1String("loadComponentFromURL") || name == QLatin1String("executeDispatch") ||
        name == QLatin1String("storeToURL"))
        parts << describeList(properties);
    return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void FakeOfficeBridge::failCall(const QString& name, int nth, Fault fault,
                                const QString& description, bool writeFirst) {
    const QString text =
        description.isEmpty() ? QStringLiteral("%1 failed (scripted)").arg(name) : description;
    rules_.append({name, nth, fault, text, writeFirst});
}

QStringList FakeOfficeBridge::callNames() const {
    QStringList names;
    for (const Call& call : calls_)
        names << call.name;
    return names;
}

QStringList FakeOfficeBridge::callTexts() const {
    QStringList texts;
    for (const Call& call : calls_)
        texts << call.text();
    return texts;
}

QList<FakeOfficeBridge::Call> FakeOfficeBridge::callsNamed(const QString& name) const {
    QList<Call> result;
    for (const Call& call : calls_)
        if (call.name == name)
            result << call;
    return result;
}

int FakeOfficeBridge::openDocuments() const {
    int open = 0;
    for (const auto& document : documents_)
        if (!document->closed)
            ++open;
    return open;
}

QString FakeOfficeBridge::storedText(const QString& loadedUrl, const QStringList& replacements) {
    return QStringLiteral("loaded from ") + loadedUrl + QLatin1Char('\n') +
           replacements.join(QLatin1Char('\n'));
}

const FakeOfficeBridge::Rule* FakeOfficeBridge::firingRule(const QString& name) const {
    const int count = counts_.value(name);
    for (const Rule& rule : rules_)
        if (rule.name == name && (rule.nth == 0 || rule.nth == count))
            return &rule;
    return nullptr;
}

void FakeOfficeBridge::die(const QString& description) {
    alive_ = false; // every object of this office is gone with it
    throw OfficeDied(description);
}

void FakeOfficeBridge::enter(const QString& name, QStringList arguments, PropertyList properties) {
    calls_.append({name, std::move(arguments), std::move(properties)});
    ++counts_[name];
    if (const Rule* rule = firingRule(name)) {
        if (rule->fault == Fault::OfficeDied)
            die(rule->description);
        throw Failure(rule->description);
    }
}

std::shared_ptr<FakeOfficeBridge::Object> FakeOfficeBridge::make(const QString& kind) {
    auto object = std::make_shared<Object>();
    object->kind = kind;
    object->generation = generation_;
    // Names count per kind, so that tests can predict them.
    object->name = kind + QLatin1Char('#') + QString::number(++made_[kind]);
    return object;
}

QString FakeOfficeBridge::nameOf(const OfficeRef& ref) {
    const auto* object = dynamic_cast<const Object*>(ref.get());
    return object ? object->name : QStringLiteral("null");
}

FakeOfficeBridge::Object& FakeOfficeBridge::expect(const OfficeRef& ref,
                                                   const QString& kind) const {
    auto* object = dynamic_cast<Object*>(ref.get());
    if (!object)
        throw Failure(QStringLiteral("Expected a %1, got nothing").arg(kind));
    if (object->generation != generation_ || !alive_)
        throw OfficeDied(
            QStringLiteral("The office connection was lost (%1 is disposed)").arg(object->name));
    if (object->kind != kind)
        throw Failure(QStringLiteral("Expected a %1, got %2").arg(kind, object->name));
    return *object;
}

OfficeRef FakeOfficeBridge::serviceManager() {
    enter(QStringLiteral("serviceManager"), {});
    if (!alive_) {
        ++generation_;
        alive_ = true;
    }
    return make(QStringLiteral("ServiceManager"));
}

OfficeRef FakeOfficeBridge::createInstance(const OfficeRef& serviceManager,
                                           const QString& service) {
    enter(QStringLiteral("createInstance"), {nameOf(serviceManager), service});
    expect(serviceManager, QStringLiteral("ServiceManager"));
    if (service == QLatin1String("com.sun.star.frame.Desktop"))
        return make(QStringLiteral("Desktop"));
    if (service == QLatin1String("com.sun.star.frame.DispatchHelper"))
        return make(QStringLiteral("DispatchHelper"));
    throw Failure(QStringLiteral("Unknown service %1").arg(service));
}

OfficeRef FakeOfficeBridge::loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                                 const QString& targetFrame,
                                                 std::int16_t searchFlags,
                                                 const PropertyList& args) {
    enter(QStringLiteral("loadComponentFromURL"),
          {nameOf(desktop), url, targetFrame, typed(searchFlags)}, args);
    expect(desktop, QStringLiteral("Desktop"));
    const QString path = localFile(url);
    if (!QFileInfo(path).isFile())
        throw Failure(QStringLiteral("%1 could not be loaded: no such file")
                          .arg(QDir::toNativeSeparators(path)));
    auto document = make(QStringLiteral("Document"));
    document->url = url;
    documents_.append(document);
    return document;
}

OfficeRef FakeOfficeBridge::getCurrentController(const OfficeRef& document) {
    enter(QStringLiteral("getCurrentController"), {nameOf(document)});
    Object& doc = expect(document, QStringLiteral("Document"));
    if (doc.closed)
        throw Failure(QStringLiteral("%1 is closed").arg(doc.name));
    auto controller = make(QStringLiteral("Controller"));
    controller->document = std::static_pointer_cast<Object>(document);
    return controller;
}

OfficeRef FakeOfficeBridge::getFrame(const OfficeRef& controller) {
    enter(QStringLiteral("getFrame"), {nameOf(controller)});
    Object& owner = expect(controller, QStringLiteral("Controller"));
    auto frame = make(QStringLiteral("Frame"));
    frame->document = owner.document;
    return frame;
}

void FakeOfficeBridge::executeDispatch(const OfficeRef& dispatchHelper, const OfficeRef& frame,
                                       const QString& commandUrl, const QString& targetFrame,
                                       std::int32_t searchFlags, const PropertyList& args) {
    enter(QStringLiteral("executeDispatch"),
          {nameOf(dispatchHelper), nameOf(frame), commandUrl, targetFrame, typed(searchFlags)},
          args);
    expect(dispatchHelper, QStringLiteral("DispatchHelper"));
    Object& target = expect(frame, QStringLiteral("Frame"));
    if (!target.document || target.document->closed)
        throw Failure(QStringLiteral("%1 shows no document").arg(target.name));
    target.document->replacements << findValue(args, QStringLiteral("SearchItem.SearchString")) +
                                         QStringLiteral(" -> ") +
                                         findValue(args,
                                                   QStringLiteral("SearchItem.ReplaceString"));
}

void FakeOfficeBridge::storeToURL(const OfficeRef& document, const QString& url,
                                  const PropertyList& args) {
    calls_.append({QStringLiteral("storeToURL"), {nameOf(document), url}, args});
    ++counts_[calls_.last().name];
    const Rule* rule = firingRule(QStringLiteral("storeToURL"));
    if (rule && rule->writeFirst) {
        QFile partial(localFile(url));
        if (partial.open(QIODevice::WriteOnly | QIODevice::Truncate))
            partial.write("partly written");
    }
    if (rule) {
        // Like the office, name the file it was writing.
        QString description = rule->description;
        description.replace(QStringLiteral("{target}"), QDir::toNativeSeparators(localFile(url)));
        if (rule->fault == Fault::OfficeDied)
            die(description);
        throw Failure(description);
    }
    Object& doc = expect(document, QStringLiteral("Document"));
    if (doc.closed)
        throw Failure(QStringLiteral("%1 is closed").arg(doc.name));
    const QString path = localFile(url);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Failure(QStringLiteral("%1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    file.write(storedText(doc.url, doc.replacements).toUtf8());
}

void FakeOfficeBridge::close(const OfficeRef& document, bool deliverOwnership) {
    enter(QStringLiteral("close"),
          {nameOf(document), deliverOwnership ? QStringLiteral("true") : QStringLiteral("false")});
    Object& doc = expect(document, QStringLiteral("Document"));
    if (doc.closed)
        throw Failure(QStringLiteral("%1 is closed").arg(doc.name));
    doc.closed = true;
}

} // namespace tess
