#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

namespace tess {

// A value of a property record. The office cares about the exact type
// (a 16-bit integer is not a 32-bit one), so the type travels with the value.
using PropertyAny = std::variant<bool, std::int16_t, std::int32_t, QString>;

// com.sun.star.beans.PropertyValue as far as the program fills it in.
struct PropertyValue {
    QString name;
    PropertyAny value;
    bool operator==(const PropertyValue&) const = default;
};
using PropertyList = QList<PropertyValue>;

// Builds one property record, keeping the type the caller gave the value.
inline PropertyValue MakePropertyValue(const QString& name, PropertyAny value) {
    return PropertyValue{name, std::move(value)};
}

// An opaque reference to an object living in the office (service manager,
// desktop, document, controller, frame, dispatch helper). Dropping the last
// copy releases it.
class OfficeObject {
public:
    virtual ~OfficeObject() = default;
};
using OfficeRef = std::shared_ptr<OfficeObject>;

// Thrown by the bridge when the office process died or stopped answering while
// a call was under way. The caller may process the current file once more: the
// next call starts a fresh office.
class OfficeDied : public std::runtime_error {
public:
    explicit OfficeDied(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

// The calls the program makes on the office suite, shaped like the suite's own
// API. Every call either succeeds or throws tess::Failure (or OfficeDied, which
// the caller treats as a failure with the same description when it does not
// retry) with a description the user can read.
class OfficeBridge {
public:
    virtual ~OfficeBridge() = default;

    // Reaches the office (starting it when needed) and returns a fresh
    // reference to its service manager.
    virtual OfficeRef serviceManager() = 0;

    // createInstance on the service manager, e.g. "com.sun.star.frame.Desktop",
    // "com.sun.star.frame.DispatchHelper".
    virtual OfficeRef createInstance(const OfficeRef& serviceManager, const QString& service) = 0;

    // loadComponentFromURL on the desktop. Returns the document.
    virtual OfficeRef loadComponentFromURL(const OfficeRef& desktop, const QString& url,
                                           const QString& targetFrame, std::int16_t searchFlags,
                                           const PropertyList& args) = 0;

    // getCurrentController on a document, getFrame on a controller.
    virtual OfficeRef getCurrentController(const OfficeRef& document) = 0;
    virtual OfficeRef getFrame(const OfficeRef& controller) = 0;

    // executeDispatch on the dispatch helper. The result is not used.
    virtual void executeDispatch(const OfficeRef& dispatchHelper, const OfficeRef& frame,
                                 const QString& commandUrl, const QString& targetFrame,
                                 std::int32_t searchFlags, const PropertyList& args) = 0;

    // storeToURL on a document.
    virtual void storeToURL(const OfficeRef& document, const QString& url,
                            const PropertyList& args) = 0;

    // close on a document (com.sun.star.util.XCloseable).
    virtual void close(const OfficeRef& document, bool deliverOwnership) = 0;
};

} // namespace tess
