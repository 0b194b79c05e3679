/*
 * Tests the site addresses. Each page key must map to the address testing::expectedPage gives, and
 * tellAFriendAddress must build a query from five typed values. The values go to taf1 through taf5
 * in order, percent-encoded, followed by taf6 and the site part. Parsing the result with QUrl
 * shows that typed text comes back unchanged and cannot add a fragment or extra query items.
 */
#include "logic/site/web_pages.h"
#include "site_address.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace zelvorin;

class WebPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pageAddresses_data();
    void pageAddresses();
    void tellAFriendKeepsOrderAndEncodesValues();
    void typedValuesReachTheSiteAsTyped_data();
    void typedValuesReachTheSiteAsTyped();
};

void WebPagesTest::pageAddresses_data() {
    QTest::addColumn<QString>("key");
    // There is one row per page key, eight in all, each named by its key.
    for (std::string_view key : {PageKey::HomePage, PageKey::HelpWebPage, PageKey::DownloadWebPage,
                                 PageKey::Donate, PageKey::FullyBranded, PageKey::CoBrand,
                                 PageKey::KorvathSoftwares, PageKey::ReferAFriend}) {
        const QString k = QString::fromUtf8(key.data(), qsizetype(key.size()));
        QTest::newRow(qPrintable(k)) << k;
    }
}

void WebPagesTest::pageAddresses() {
    QFETCH(QString, key);
    QCOMPARE(QString::fromStdString(pageAddress(key.toStdString())), testing::expectedPage(key));
}

void WebPagesTest::tellAFriendKeepsOrderAndEncodesValues() {
    // The expected text shows the encoding: "@" becomes %40, a blank %20 and CR LF %0D%0A.
    const std::string address =
        tellAFriendAddress({"Ann", "ann@example.org", "Your Message\r\n", "Bob", "bob@x.org"});
    QCOMPARE(QString::fromStdString(address),
             testing::expectedPage("olvo-refer-a-friend&taf1=Ann&taf2=ann%40example.org"
                                   "&taf3=Your%20Message%0D%0A&taf4=Bob&taf5=bob%40x.org&taf6=") +
                 testing::expectedSite("zelvorin/"));
}

void WebPagesTest::typedValuesReachTheSiteAsTyped_data() {
    QTest::addColumn<QString>("message");
    QTest::newRow("ampersand") << "fish & chips";
    QTest::newRow("hash") << "see #3";
    QTest::newRow("plus") << "1+1=2";
    QTest::newRow("line break") << "line one\r\nline two";
    QTest::newRow("percent") << "100% sure";
    QTest::newRow("non-ASCII") << "Grüße aus Köln";
    QTest::newRow("parameter smuggling") << "x&taf5=evil@example.org";
}

void WebPagesTest::typedValuesReachTheSiteAsTyped() {
    QFETCH(QString, message);
    const QUrl url(QString::fromStdString(
        tellAFriendAddress({"Ann", "a@b.c", message.toStdString(), "Bob", "b@c.d"})));
    QVERIFY(url.isValid());
    // An empty fragment shows that a typed "#" was encoded rather than ending the query.
    QCOMPARE(url.fragment(), QString());
    const QUrlQuery query(url);
    // FullyDecoded undoes all percent-encoding, so the message must match what was typed, plus
    // signs and non-ASCII letters included.
    QCOMPARE(query.queryItemValue("taf3", QUrl::FullyDecoded), message);
    // taf5 must have exactly one value, which shows that text such as "&taf5=..." inside the
    // message stayed within taf3.
    QCOMPARE(query.allQueryItemValues("taf5", QUrl::FullyDecoded), QStringList{"b@c.d"});
    const QStringList keys = [&] {
        QStringList k;
        for (const auto& item : query.queryItems()) {
            k << item.first;
        }
        return k;
    }();
    // The keys must come in the order page, then taf1 to taf6, with nothing added by the typed
    // text.
    QCOMPARE(keys, (QStringList{"page", "taf1", "taf2", "taf3", "taf4", "taf5", "taf6"}));
}

QTEST_GUILESS_MAIN(WebPagesTest)
#include "web_pages_test.moc"
