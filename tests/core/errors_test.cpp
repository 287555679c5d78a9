// Run-time errors: their numbers and texts, checked arithmetic, and errors that reach the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/started_form.h"

namespace {

// Goes through ten error kinds and asks each for a number no other has and a description that
// holds non-ASCII text.
TEST(RuntimeErrors, HaveNumbersAndJapaneseDescriptions)
{
    const forms::ErrorKind kinds[] = {
        forms::ErrorKind::Overflow,          forms::ErrorKind::FloatInvalid,
        forms::ErrorKind::FloatDivisionByZero, forms::ErrorKind::FloatOverflow,
        forms::ErrorKind::SubscriptOutOfRange, forms::ErrorKind::MissingElement,
        forms::ErrorKind::ElementExists,     forms::ErrorKind::InvalidPropertyValue,
        forms::ErrorKind::OutOfMemory,       forms::ErrorKind::Internal,
    };
    std::set<int> numbers;
    for (auto kind : kinds) {
        const forms::RuntimeError error(kind);
        // insert().second is false when the number is already in the set, so two kinds that share
        // a number fail here.
        EXPECT_TRUE(numbers.insert(error.number()).second) << error.number();
        EXPECT_GT(error.description().size(), 3u);
        const auto& text = error.description();
        // ASCII bytes have bit 7 clear, while every byte of a Japanese character in UTF-8 has it
        // set. The mask works whether char is signed or not.
        EXPECT_TRUE(std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; }))
            << "Japanese text";
    }
}

TEST(RuntimeErrors, ArithmeticChecks)
{
    // Both limits of 16 bits pass unchanged; 32768 and -32769 below are the first values past
    // them.
    EXPECT_EQ(forms::checkedInt16(32767), 32767);
    EXPECT_EQ(forms::checkedInt16(-32768), -32768);
    // Runs the operation and returns the kind of the RuntimeError it throws. ADD_FAILURE doesn't
    // leave the lambda, so a value must still be returned; InvalidPropertyValue is a kind none of
    // the checks below expects.
    const auto kindOf = [](auto&& operation) {
        try {
            operation();
        } catch (const forms::RuntimeError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no error";
        return forms::ErrorKind::InvalidPropertyValue;
    };
    EXPECT_EQ(kindOf([] { forms::checkedInt16(32768); }), forms::ErrorKind::Overflow);
    EXPECT_EQ(kindOf([] { forms::checkedInt16(-32769); }), forms::ErrorKind::Overflow);
    EXPECT_EQ(kindOf([] { forms::checkedDivide(1, 0); }), forms::ErrorKind::FloatDivisionByZero);
    EXPECT_EQ(kindOf([] { forms::checkedDivide(0, 0); }), forms::ErrorKind::FloatInvalid);
    // 1e39 fits a double but exceeds the largest single, about 3.4e38.
    EXPECT_EQ(kindOf([] { forms::checkedSingle(1e39); }), forms::ErrorKind::FloatOverflow);
    // NaN compares false with every bound, so a range comparison alone can't be relied on to catch
    // it.
    EXPECT_EQ(kindOf([] { forms::checkedSingle(std::nan("")); }), forms::ErrorKind::FloatInvalid);
}

// The one error report of a run-time error of this kind, and the end with
// status 1.
void expectReported(const StartedForm& started, forms::ErrorKind kind)
{
    const forms::RuntimeError error(kind);
    // Comparing whole vectors also fails on a second report, and likewise on a second exit below.
    EXPECT_EQ(started.platform.reports(),
              std::vector<std::string>{"horote2\n実行時にエラーが発生しました。\n\nエラー番号: " +
                                       std::to_string(error.number()) + "\n" + error.description()});
    EXPECT_TRUE(started.session.ended());
    EXPECT_EQ(started.platform.exits(), std::vector<int>{1});
}

// A slider index the channel update cannot handle, delivered as a committed
// change: the update stops at its step, the report gets the error and the
// program ends.
struct BadIndex {
    const char* name;
    std::int16_t index;
    // Whether the test adds a slider at this index first, which decides if the update fails at
    // finding the slider or later, at intColor.
    bool sliderExists;
    forms::ErrorKind error;
};

void PrintTo(const BadIndex& row, std::ostream* out) { *out << row.name; }

class ChannelUpdateErrors : public testing::TestWithParam<BadIndex> {};

TEST_P(ChannelUpdateErrors, StopTheUpdateAndReachTheReport)
{
    const auto& row = GetParam();
    StartedForm started;
    auto& form = started.form;
    // The binding delivers whatever index it was given.
    form.hscrColor(1).onChange = [&form, index = row.index](const std::int16_t&) {
        // The commit is made on slider 1, but this handler ignores the new value and runs the
        // update for the row's index, captured by value.
        window::hscrColorChange(form, index);
    };
    if (row.sliderExists)
        form.hscrColor.add(form, row.index, forms::Bounds{}).setMax(255);

    started.commit(form.hscrColor(1), 7);

    expectReported(started, row.error);
    // Element 0 stays 0 and 1 to 3 keep their starting 255; the committed 7 must not show up in
    // any of them.
    for (std::int16_t i = 0; i <= 3; ++i)
        EXPECT_EQ(form.intColor(i), i == 0 ? 0 : 255) << "nothing stored";
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, ChannelUpdateErrors,
    testing::Values(BadIndex{"missing_slider", 4, false, forms::ErrorKind::MissingElement},
                    BadIndex{"slider_beyond_intColor", 4, true, forms::ErrorKind::SubscriptOutOfRange},
                    BadIndex{"negative_index", -1, true, forms::ErrorKind::SubscriptOutOfRange}),
    [](const auto& instance) { return instance.param.name; });

TEST(LoadErrors, AFailureDuringLoadEndsTheProgramBeforeTheWindowIsShown)
{
    // Passing false leaves the start to the test, so the form can be altered before load runs.
    StartedForm started(forms::Form::designedFrameWidth, false);
    auto& form = started.form;
    form.shpBack.create(2); // step 8 then finds element 2 taken
    EXPECT_FALSE(started.start());

    EXPECT_FALSE(started.platform.shown());
    expectReported(started, forms::ErrorKind::ElementExists);
    // The sequence stopped there: element 1 was made, labels 2 and 3 were not resized.
    EXPECT_TRUE(form.shpBack(1).visible());
    EXPECT_EQ(form.lblColor(1).width(), 2600);
    EXPECT_EQ(form.lblColor(2).width(), 2655);
    // A form that started fully has 255 here, so 0 shows that load never got as far as setting the
    // sliders.
    EXPECT_EQ(form.hscrColor(1).value(), 0);
}

TEST(LoadErrors, AnOverflowInLoadReachesTheReport)
{
    StartedForm started(forms::Form::designedFrameWidth, false);
    // 1800 * 20 is 36000, which an int holds but 16 bits don't, so the check throws inside the
    // load handler.
    started.form.onLoad = [] { forms::checkedInt16(1800 * 20); };
    EXPECT_FALSE(started.start());
    EXPECT_FALSE(started.platform.shown());
    expectReported(started, forms::ErrorKind::Overflow);
}

TEST(ControlErrors, BadPropertyValuesAndMissingTemplates)
{
    StartedForm started;
    auto& form = started.form;
    // 0 and 17 lie just outside 1 to 16, as 256 and -1 lie just outside the slider's 0 to 255.
    EXPECT_THROW(form.shpBox(1).setDrawMode(0), forms::RuntimeError);
    EXPECT_THROW(form.shpBox(1).setDrawMode(17), forms::RuntimeError);
    EXPECT_THROW(form.hscrColor(1).setValue(256), forms::RuntimeError);
    EXPECT_THROW(form.hscrColor(1).setValue(-1), forms::RuntimeError);
    EXPECT_THROW(form.shpBox.create(4), forms::RuntimeError); // shpBox has no element 0
    // Load has already made element 1, so creating it again throws.
    EXPECT_THROW(form.shpBack.create(1), forms::RuntimeError);
    // The rejected values left the slider as it was.
    EXPECT_EQ(form.hscrColor(1).value(), 255);
}

TEST(Lifecycle, QuitButtonEndsTheProgramAndNothingFollows)
{
    StartedForm started;
    started.session.click(started.form.Command1);
    EXPECT_TRUE(started.session.ended());
    EXPECT_EQ(started.platform.exits(), std::vector<int>{0});
    EXPECT_TRUE(started.platform.reports().empty());
    // A change delivered after the end must not reach the channel update: intColor(1) stays 255
    // rather than becoming 3.
    started.commit(started.form.hscrColor(1), 3);
    EXPECT_EQ(started.form.intColor(1), 255);
}

} // namespace
