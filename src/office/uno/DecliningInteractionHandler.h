#pragma once

#include <QString>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>
#include <mutex>

namespace tess::uno {

// Why the office could not load a file, as far as its questions tell.
enum class LoadRefusal {
    None,
    PasswordProtected,
    DamagedOrNotSpreadsheet,
    NotFound,
    AccessDenied,
};

// The sentence the user reads for a refusal; empty for None.
QString describeLoadRefusal(LoadRefusal refusal);

// Passed with every load: no one sits in front of the headless office, so
// every question it asks (a password, whether to repair a broken file, which
// filter to use) is declined, and the first telling question is kept as the
// reason the load gave no document.
class DecliningInteractionHandler final
    : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    void SAL_CALL
    handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

    LoadRefusal refusal() const;

    // What a request asks, as a refusal (None when it tells nothing).
    static LoadRefusal refusalOf(const css::uno::Any& request);

private:
    mutable std::mutex mutex_;
    LoadRefusal refusal_ = LoadRefusal::None;
};

} // namespace tess::uno
