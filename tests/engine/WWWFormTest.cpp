/*
 * Checks the two encodings of a form: URL-encoded pairs while it holds text alone, and multipart
 * once a file is added. The content type names the boundary that the body uses, so the tests read
 * it from there.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/WWWForm.h"

namespace {

TEST(WWWFormTest, TextFieldsAloneAreUrlEncoded) {
    engine::WWWForm form;
    form.AddField("a b", "c&d=e");
    // An empty value keeps its key and equals sign.
    form.AddField("x", "");
    EXPECT_EQ(form.data(), "a%20b=c%26d%3De&x=");
    EXPECT_EQ(form.contentType(), "application/x-www-form-urlencoded");
}

TEST(WWWFormTest, AFileFieldMakesItMultipartWithABoundaryNoPartHolds) {
    engine::WWWForm form;
    form.AddField("name", "n");
    const std::string boundary = "gameformboundary7MA4YWxkTrZu0gW";
    // Holds the usual delimiter, which would end the part early if the boundary stayed as it is.
    const std::string payload = "\x01--" + boundary + "\r\n";
    form.AddBinaryData("file", std::vector<std::uint8_t>(payload.begin(), payload.end()), "a\"b.png", "image/png");
    const std::string type = form.contentType();
    ASSERT_EQ(type.rfind("multipart/form-data; boundary=", 0), 0u);
    const std::string used = type.substr(type.find('=') + 1);
    EXPECT_NE(used, boundary);  // lengthened: the payload holds the plain one
    const std::string body = form.data();
    EXPECT_EQ(body.find("--" + used + "\r\nContent-Disposition: form-data; name=\"name\""), 0u);
    EXPECT_NE(body.find("name=\"file\"; filename=\"a%22b.png\"\r\nContent-Type: image/png\r\n\r\n" + payload + "\r\n"),
              std::string::npos);
    // The closing line is the boundary plus six characters: two dashes on either side and the line
    // break.
    EXPECT_EQ(body.substr(body.size() - used.size() - 6), "--" + used + "--\r\n");
}

}  // namespace
