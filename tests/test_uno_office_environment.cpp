// The office options both programs take from the environment: the two
// deadlines, and values that must not be taken for them.
#include "office/uno/OfficeEnvironment.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <optional>

using namespace std::chrono_literals;
using tess::uno::OfficeOptions;
using tess::uno::officeOptionsFromEnvironment;

namespace {

// Sets (or, with nothing, removes) an environment variable for its lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value) : name_(name) {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedVariable() {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

const OfficeOptions defaults;

} // namespace

TEST(OfficeEnvironment, TheDefaultsGiveEveryStartAMinute) {
    const ScopedVariable start("TESSALINE_OFFICE_START_DEADLINE", std::nullopt);
    const ScopedVariable calls("TESSALINE_OFFICE_DEADLINE", std::nullopt);

    const OfficeOptions options = officeOptionsFromEnvironment();

    EXPECT_EQ(options.startDeadline, 60s);
    EXPECT_EQ(options.documentDeadline, 60s);
    EXPECT_EQ(options.callDeadline, 30s);
}

TEST(OfficeEnvironment, EachDeadlineHasItsOwnVariable) {
    {
        const ScopedVariable start("TESSALINE_OFFICE_START_DEADLINE", "90");
        const ScopedVariable calls("TESSALINE_OFFICE_DEADLINE", std::nullopt);
        const OfficeOptions options = officeOptionsFromEnvironment();
        EXPECT_EQ(options.startDeadline, 90s);
        EXPECT_EQ(options.documentDeadline, defaults.documentDeadline);
        EXPECT_EQ(options.callDeadline, defaults.callDeadline);
    }
    {
        const ScopedVariable start("TESSALINE_OFFICE_START_DEADLINE", std::nullopt);
        const ScopedVariable calls("TESSALINE_OFFICE_DEADLINE", "5");
        const OfficeOptions options = officeOptionsFromEnvironment();
        EXPECT_EQ(options.startDeadline, defaults.startDeadline);
        EXPECT_EQ(options.documentDeadline, 5s);
        EXPECT_EQ(options.callDeadline, 5s);
    }
}

TEST(OfficeEnvironment, OnlyAPositiveNumberOfSecondsBelowADayIsADeadline) {
    // Nothing: the default stays.
    const struct {
        const char* value;
        std::optional<std::chrono::milliseconds> deadline;
    } cases[] = {
        {"120", 120s},         {"1.5", 1500ms},         {" 7 ", 7s},
        {"2e1", 20s},          {"0.0001", 1ms}, // never a deadline of nothing
        {"86399", 86399s},     {"", std::nullopt},      {"0", std::nullopt},
        {"-5", std::nullopt},  {"1,5", std::nullopt}, // a decimal comma is no number here
        {"7s", std::nullopt},  {"seven", std::nullopt}, {"nan", std::nullopt},
        {"inf", std::nullopt}, {"86400", std::nullopt}, {"1e300", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const ScopedVariable start("TESSALINE_OFFICE_START_DEADLINE", QByteArray(c.value));
        const ScopedVariable calls("TESSALINE_OFFICE_DEADLINE", QByteArray(c.value));

        const OfficeOptions options = officeOptionsFromEnvironment();

        EXPECT_EQ(options.startDeadline, c.deadline.value_or(defaults.startDeadline));
        EXPECT_EQ(options.callDeadline, c.deadline.value_or(defaults.callDeadline));
        EXPECT_EQ(options.documentDeadline, c.deadline.value_or(defaults.documentDeadline));
    }
}
