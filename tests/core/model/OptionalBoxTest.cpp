/*
 * Checks that a boxed optional value behaves like a plain optional: a copy gets its own value,
 * equality looks at the content, and empty equals empty. The first test goes through the auth
 * member of a request, the second uses boxes of strings directly.
 */
#include "core/model/OptionalBox.h"
#include "core/model/Request.h"

#include <gtest/gtest.h>

#include <optional>

using namespace brindlet;

TEST(OptionalBox, CopiesAreIndependentValues)
{
    Request original;
    original.auth = AuthConfig {};
    original.auth->bearerToken = "a";

    Request copy = original;
    copy.auth->bearerToken = "b";
    EXPECT_EQ(original.auth->bearerToken, "a") << "a copy shares nothing with its source";
    EXPECT_NE(copy, original);

    copy = original;
    EXPECT_EQ(copy, original);
    // Equal content at different addresses: the assignment made a second value instead of sharing
    // one.
    EXPECT_NE(&*copy.auth, &*original.auth);

    // Going through a reference makes this a self-assignment that compilers do not warn about. An
    // assignment that freed its old value before copying would lose the token here.
    const Request& same = copy;
    copy = same;
    EXPECT_TRUE(copy.auth) << "assigning a request to itself keeps its value";
    EXPECT_EQ(copy.auth->bearerToken, "a");
}

TEST(OptionalBox, ComparesAndAssignsAsStdOptional)
{
    OptionalBox<std::string> empty;
    OptionalBox<std::string> other;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty, other) << "two empty boxes are equal";
    EXPECT_EQ(empty.value_or("fallback"), "fallback");

    other = std::string("x");
    EXPECT_NE(empty, other);
    EXPECT_EQ(other, std::string("x"));
    EXPECT_NE(empty, std::string("")) << "empty differs from an empty value";

    // An empty optional must clear a box that holds a value, not store an empty string in it.
    other = std::optional<std::string>();
    EXPECT_FALSE(other.has_value());
    other = std::optional<std::string>("y");
    EXPECT_EQ(*other, "y");
    other = std::nullopt;
    EXPECT_FALSE(other);

    OptionalBox<std::string> moved = OptionalBox<std::string>(std::string("z"));
    EXPECT_EQ(moved.value_or(""), "z");
    moved.reset();
    EXPECT_FALSE(moved);
}
