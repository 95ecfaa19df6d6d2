// Go and Help on the main window: the address handed to the desktop and the form afterwards.
#include "data_directory.h"
#include "tracker_dlg.h"
#include "url_capture.h"
#include "web_link.h"
#include "window_probe.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

class WebLinkTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void goOpensTheUrlWithHttpInFrontUnlessItHasAScheme_data();
    void goOpensTheUrlWithHttpInFrontUnlessItHasAScheme();
    void goTwicePutsHttpInFrontOnce();
    void helpOpensTheHelpPageAndLeavesTheFormAlone();

private:
    QLineEdit* field(int x, int y) const { return controlAt<QLineEdit>(*window_, x, y); }
    void click(int x, int y) const
    {
        QTest::mouseClick(controlAt<QPushButton>(*window_, x, y), Qt::LeftButton);
    }
    void clickGo() const { click(227, 6); }

    std::optional<DataDirectory> directory_;
    std::unique_ptr<UrlCapture> capture_;
    std::unique_ptr<CTrackerDlg> window_;
};

void WebLinkTest::init()
{
    directory_.emplace();
    capture_ = std::make_unique<UrlCapture>();
    window_ = std::make_unique<CTrackerDlg>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void WebLinkTest::cleanup()
{
    window_.reset();
    capture_.reset();
    directory_.reset();
}

void WebLinkTest::goOpensTheUrlWithHttpInFrontUnlessItHasAScheme_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("opened");

    QTest::newRow("host name") << "www.example.com" << "http://www.example.com"
                               << "http://www.example.com";
    QTest::newRow("http") << "http://www.example.com/a" << "http://www.example.com/a"
                          << "http://www.example.com/a";
    QTest::newRow("http without slashes") << "http:www.example.com" << "http:www.example.com"
                                          << "http:www.example.com";
    QTest::newRow("https") << "https://secure.example.com/login?user=me"
                           << "https://secure.example.com/login?user=me"
                           << "https://secure.example.com/login?user=me";
    QTest::newRow("ftp") << "ftp://files.example.com/pub" << "ftp://files.example.com/pub"
                         << "ftp://files.example.com/pub";
    // The scheme test is case-sensitive. The desktop gets the address as a URL, whose host
    // part ("Http", with an empty port) is case-blind; a browser reads the text the same way.
    QTest::newRow("upper-case scheme") << "Http://www.example.com"
                                       << "http://Http://www.example.com"
                                       << "http://http//www.example.com";
    QTest::newRow("scheme further in") << "www.example.com/?next=http://other.example.com"
                                       << "http://www.example.com/?next=http://other.example.com"
                                       << "http://www.example.com/?next=http://other.example.com";
    QTest::newRow("mail scheme") << "mailto:someone@example.com"
                                 << "http://mailto:someone@example.com"
                                 << "http://mailto:someone@example.com";
    QTest::newRow("empty") << "" << "http://" << "http://";
    const QString shellText =
        QStringLiteral("www.example.com/a b\"c\"'d';e $(touch made-by-shell) `touch x`&|<>*");
    QTest::newRow("shell characters") << shellText << "http://" + shellText
                                      << "http://" + shellText;
}

void WebLinkTest::goOpensTheUrlWithHttpInFrontUnlessItHasAScheme()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, opened);

    QTest::keyClicks(field(137, 6), typed);
    QCOMPARE(field(137, 6)->text(), typed);
    clickGo();

    QCOMPARE(field(137, 6)->text(), shown);
    QCOMPARE(capture_->addresses(), QStringList{opened});
    // Encoded, the address has no blank and no double quote, so it stays one argument even
    // where the desktop splits a command line.
    const QByteArray encoded = capture_->urls().constFirst().toEncoded();
    for (const char separator : {' ', '\t', '"'})
        QVERIFY2(!encoded.contains(separator), encoded.constData());
}

void WebLinkTest::goTwicePutsHttpInFrontOnce()
{
    QTest::keyClicks(field(137, 6), QStringLiteral("www.example.com"));
    clickGo();
    clickGo();

    QCOMPARE(field(137, 6)->text(), QStringLiteral("http://www.example.com"));
    QCOMPARE(capture_->addresses(),
             QStringList(2, QStringLiteral("http://www.example.com")));
}

void WebLinkTest::helpOpensTheHelpPageAndLeavesTheFormAlone()
{
    QTest::keyClicks(field(37, 6), QStringLiteral("Bank"));
    QTest::keyClicks(field(137, 6), QStringLiteral("bank.example.com"));
    const QStringList before = visibleTexts(*window_);

    click(262, 88);

    QCOMPARE(capture_->urls().size(), 1);
    QCOMPARE(capture_->urls().constFirst().toString(), QString::fromLatin1(kHelpAddress));
    QCOMPARE(capture_->urls().constFirst().toEncoded(), QByteArray(kHelpAddress));
    QCOMPARE(visibleTexts(*window_), before);
}

QTEST_MAIN(WebLinkTest)
#include "web_link_test.moc"
