#include "office/uno/PropertyConversion.h"

#include "office/uno/UnoText.h"

namespace tess::uno {

namespace {

css::uno::Any toAny(const PropertyAny& value) {
    return std::visit(
        [](const auto& v) -> css::uno::Any {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return css::uno::Any(v);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                return css::uno::Any(static_cast<sal_Int16>(v));
            else if constexpr (std::is_same_v<T, std::int32_t>)
                return css::uno::Any(static_cast<sal_Int32>(v));
            else
                return css::uno::Any(toOUString(v));
        },
        value);
}

} // namespace

css::uno::Sequence<css::beans::PropertyValue> toPropertyValues(const PropertyList& properties) {
    css::uno::Sequence<css::beans::PropertyValue> values(static_cast<sal_Int32>(properties.size()));
    css::beans::PropertyValue* out = values.getArray();
    for (const PropertyValue& property : properties) {
        out->Name = toOUString(property.name);
        out->Value = toAny(property.value);
        ++out;
    }
    return values;
}

} // namespace tess::uno
