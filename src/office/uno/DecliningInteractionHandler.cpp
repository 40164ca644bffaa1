#include "office/uno/DecliningInteractionHandler.h"

#include <com/sun/star/document/AmbigousFilterRequest.hpp>
#include <com/sun/star/document/BrokenPackageRequest.hpp>
#include <com/sun/star/document/FilterOptionsRequest.hpp>
#include <com/sun/star/document/NoSuchFilterRequest.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>
#include <com/sun/star/ucb/InteractiveIOException.hpp>
#include <cppu/unotype.hxx>

namespace tess::uno {

namespace {

template <class Request> bool asks(const css::uno::Any& request) {
    return cppu::UnoType<Request>::get().isAssignableFrom(request.getValueType());
}

} // namespace

QString describeLoadRefusal(LoadRefusal refusal) {
    switch (refusal) {
    case LoadRefusal::PasswordProtected:
        return QStringLiteral("The file is protected by a password.");
    case LoadRefusal::DamagedOrNotSpreadsheet:
        return QStringLiteral("The file is damaged or is not a spreadsheet.");
    case LoadRefusal::NotFound:
        return QStringLiteral("The file could not be found.");
    case LoadRefusal::AccessDenied:
        return QStringLiteral("The file could not be read: access was denied.");
    case LoadRefusal::None:
        break;
    }
    return {};
}

LoadRefusal DecliningInteractionHandler::refusalOf(const css::uno::Any& request) {
    if (asks<css::task::PasswordRequest>(request))
        return LoadRefusal::PasswordProtected;
    if (asks<css::document::BrokenPackageRequest>(request) ||
        asks<css::document::NoSuchFilterRequest>(request) ||
        asks<css::document::AmbigousFilterRequest>(request) ||
        asks<css::document::FilterOptionsRequest>(request))
        return LoadRefusal::DamagedOrNotSpreadsheet;
    css::ucb::InteractiveIOException ioError;
    if (request >>= ioError) {
        switch (ioError.Code) {
        case css::ucb::IOErrorCode_NOT_EXISTING:
        case css::ucb::IOErrorCode_NOT_EXISTING_PATH:
        case css::ucb::IOErrorCode_INVALID_DEVICE:
            return LoadRefusal::NotFound;
        case css::ucb::IOErrorCode_ACCESS_DENIED:
        case css::ucb::IOErrorCode_LOCKING_VIOLATION:
            return LoadRefusal::AccessDenied;
        default:
            return LoadRefusal::DamagedOrNotSpreadsheet;
        }
    }
    return LoadRefusal::None;
}

void SAL_CALL DecliningInteractionHandler::handle(
    const css::uno::Reference<css::task::XInteractionRequest>& request) {
    if (!request.is())
        return;
    const LoadRefusal refusal = refusalOf(request->getRequest());
    {
        const std::lock_guard lock(mutex_);
        if (refusal_ == LoadRefusal::None)
            refusal_ = refusal;
    }
    // Decline: abort where the request allows it, otherwise disapprove.
    const css::uno::Sequence<css::uno::Reference<css::task::XInteractionContinuation>>
        continuations = request->getContinuations();
    css::uno::Reference<css::task::XInteractionContinuation> decline;
    for (const auto& continuation : continuations) {
        if (css::uno::Reference<css::task::XInteractionAbort>(continuation, css::uno::UNO_QUERY)
                .is()) {
            decline = continuation;
            break;
        }
        if (!decline.is() && css::uno::Reference<css::task::XInteractionDisapprove>(
                                 continuation, css::uno::UNO_QUERY)
                                 .is())
            decline = continuation;
    }
    if (decline.is())
        decline->select();
}

LoadRefusal DecliningInteractionHandler::refusal() const {
    const std::lock_guard lock(mutex_);
    return refusal_;
}

} // namespace tess::uno
