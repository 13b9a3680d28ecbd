/*
 * Fixes which values are hidden before text is logged, in query strings and in JSON, and how
 * values are escaped when a query template is filled.
 */
#include <string>

#include <gtest/gtest.h>

#include "sdk/QueryFormat.h"
#include "sdk/SecretMask.h"

using game::QueryFormat;
using game::SecretMask;

namespace {

TEST(SecretMaskTest, QueriesHideEverySecretValue) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Case does not matter, and longer names such as deviceToken are caught too, yet "design"
    // stays readable although it contains "sign". Matching any substring would therefore hide too
    // much.
    const Case cases[] = {
        {"http://h/p?user=a&password=x&pwd=y&sign=z&token=t&key=k&time=1",
         "http://h/p?user=a&password=******&pwd=******&sign=******&token=******&key=******&time=1"},
        {"secretKey=s&deviceToken=d&Sign=q&design=ok", "secretKey=******&deviceToken=******&Sign=******&design=ok"},
        {"http://h/p", "http://h/p"},
        {"http://h/p?", "http://h/p?"},
        {"a&&pwd=", "a&&pwd=******"},
    };
    for (const Case& c : cases) EXPECT_EQ(SecretMask::Query(c.in), c.out) << c.in;
    // The second argument adds names for this call.
    EXPECT_EQ(SecretMask::Query("?vercode=1234&mobile=1", {"vercode"}), "?vercode=******&mobile=1");
}

TEST(SecretMaskTest, JsonRepliesHideSecretMembersAlsoInsideJsonTexts) {
    EXPECT_EQ(SecretMask::Json(R"({"ret":1,"password":"p","user":{"token":"t","n":2},"list":[{"key":"k"}]})"),
              R"({"ret":1,"password":"******","user":{"token":"******","n":2},"list":[{"key":"******"}]})");
    // The data member is JSON held as text: it is masked inside and escaped again.
    EXPECT_EQ(SecretMask::Json(R"({"methodName":"login","data":"{\"pwd\":\"p\",\"n\":\"x\"}"})"),
              R"({"methodName":"login","data":"{\"pwd\":\"******\",\"n\":\"x\"}"})");
    // Text that is not JSON is still masked by name.
    EXPECT_EQ(SecretMask::Json("plain text password=p"), "plain text password=******");
    EXPECT_EQ(SecretMask::Json(""), "");
}

TEST(SecretMaskTest, QueryValuesAreEscapedSoTheyCannotAddParameters) {
    // The ampersand becomes %26, so "admin=1" stays part of a. Placeholder {2} has no value and is
    // left blank.
    EXPECT_EQ(QueryFormat::Fill("a={0}&b={1}&c={2}", {"x&admin=1", "é /?"}), "a=x%26admin%3D1&b=%C3%A9%20%2F%3F&c=");
    EXPECT_EQ(QueryFormat::Fill("t={x}&u={0", {"v"}), "t={x}&u={0");
}

}  // namespace
