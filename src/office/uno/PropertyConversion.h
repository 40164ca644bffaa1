#pragma once

#include "office/OfficeBridge.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Sequence.hxx>

namespace tess::uno {

// The program's property records as the office's PropertyValue structures.
// Every value keeps its type: a 16-bit integer stays a 16-bit integer.
css::uno::Sequence<css::beans::PropertyValue> toPropertyValues(const PropertyList& properties);

} // namespace tess::uno
