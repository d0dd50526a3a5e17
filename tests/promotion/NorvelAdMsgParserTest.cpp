/*
 * Feeds the parser JSON and HTML answers held in string literals and compares the resulting
 * WebAdInfo with what is expected, so no transfer takes place. The HTML case first sets the server
 * address in NorvelAdAdc, because relative picture paths are completed with it, and clears it
 * afterwards since that setting outlives the test.
 */
#include <gtest/gtest.h>

#include "promotion/feed/NorvelAdAdc.h"
#include "promotion/feed/NorvelAdMsgParser.h"

namespace {

TEST(NorvelAdMsgParser, JsonAnswersKeepTheirDefaultsAndIgnoreOtherMembers) {
    EXPECT_EQ(NorvelAdMsgParser::ParseJson("{}"), WebAdInfo{});
    EXPECT_EQ(WebAdInfo{}.Layout, "layout_normal");
    EXPECT_EQ(WebAdInfo{}.cfg_show_rate, "0");

    // A null Layout keeps its default just as an absent one does, and members such as Size and
    // Other leave no trace in the result.
    WebAdInfo info = NorvelAdMsgParser::ParseJson(
        R"({"Items":[{"Link":"l","Image":"i","Size":3}],"Layout":null,"cfg_show_rate":7,"Other":{}})");
    EXPECT_EQ(info.Items, (std::vector<AdItem>{{"l", "i"}}));
    EXPECT_EQ(info.Layout, "layout_normal");
    EXPECT_EQ(info.cfg_show_rate, "7") << "a number is read as its decimal text";

    // The two leading spaces alone make the difference: were this text parsed, cfg_show_rate would
    // be "9".
    EXPECT_EQ(NorvelAdMsgParser::ParseJson("  {\"cfg_show_rate\":\"9\"}"), WebAdInfo{})
        << "must begin with {";
    EXPECT_EQ(NorvelAdMsgParser::ParseJson("[]"), WebAdInfo{});
    // Once the text starts with {, a wrong member type or broken syntax throws instead of giving
    // defaults.
    EXPECT_THROW(NorvelAdMsgParser::ParseJson("{\"Items\":\"x\"}"), nlohmann::json::exception);
    EXPECT_THROW(NorvelAdMsgParser::ParseJson("{nope"), nlohmann::json::exception);
}

TEST(NorvelAdMsgParser, HtmlAnchorsWithAnAddressAndAPictureBecomeItems) {
    std::string error;
    ASSERT_TRUE(NorvelAdAdc::SetServer("https://ads.example.com", error));
    const std::string html =
        "<div>\r\n<a href=\"https://store.example/1\" target=\"_blank\">\n<img "
        "src=\"/img/1.png\"></a>"
        "<a class=\"x\"><img src=\"/img/none.png\"></a>"     // no address
        "<a href=\"https://store.example/3\">text only</a>"  // no picture
        "<a href=\"https://store.example/4\"><img src=\"/img/4.jpg\"></a></div>";
    WebAdInfo info = NorvelAdMsgParser::ParseHtml(html);
    EXPECT_EQ(info.Items, (std::vector<AdItem>{
                              {"https://store.example/1", "https://ads.example.com/img/1.png"},
                              {"https://store.example/4", "https://ads.example.com/img/4.jpg"}}));
    EXPECT_EQ(info.Layout, "layout_normal");
    EXPECT_EQ(info.cfg_show_rate, "0");
    EXPECT_TRUE(NorvelAdMsgParser::ParseHtml("<p>nothing</p>").Items.empty());
    EXPECT_TRUE(NorvelAdMsgParser::ParseHtml(std::string("<a href=\"\xff\"><img src=\"x\"></a>"))
                    .Items.empty())
        << "bytes that are not UTF-8 match nothing rather than failing";
    NorvelAdAdc::SetServer("", error);
}

}  // namespace
