#pragma once

#include "office/OfficeBridge.h"

#include <com/sun/star/uno/XInterface.hpp>
#include <memory>

namespace tess::uno {

class DocumentSheets;

// An office object handed to the program: the UNO reference and the start-up
// of the office it belongs to. A reference from an office that has since been
// replaced is dead and is never called.
class UnoObject final : public OfficeObject {
public:
    UnoObject(css::uno::Reference<css::uno::XInterface> object, int officeGeneration)
        : object_(std::move(object)), officeGeneration_(officeGeneration) {}

    const css::uno::Reference<css::uno::XInterface>& object() const { return object_; }
    int officeGeneration() const { return officeGeneration_; }

    // What questions about the sheets of this document learnt, when it is a
    // spreadsheet document that was asked any.
    std::shared_ptr<DocumentSheets>& sheets() { return sheets_; }

private:
    std::shared_ptr<DocumentSheets> sheets_;
    css::uno::Reference<css::uno::XInterface> object_;
    int officeGeneration_;
};

} // namespace tess::uno
