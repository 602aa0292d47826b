// Timings of the largest picture the HD unit takes (512 x 512, 24 bits):
// reading and checking it, encoding it, building its stream. Measured and
// printed, never asserted.
#include "bmpfixture.h"
#include "logo/hdencoder.h"
#include "logo/readcheck.h"
#include "logo/streams.h"

#include <QtTest>

using namespace fixture;

class BenchLogo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readAndCheck();
    void encode();
    void encodeWithProgress();
    void hdStream();

private:
    QByteArray file;
    logo::Picture picture;
};

void BenchLogo::initTestCase()
{
    BmpLayout s;
    s.width = 512;
    s.height = 512;
    s.bits = 24;
    s.headerSize = 124;
    QList<uint32_t> v;
    Lcg lcg(1);
    for (int i = 0; i < 512 * 512; ++i)
        v.append(lcg.next() & 0xFFFFFF);
    file = WriteBmp(s, v);
    const logo::ReadVerdict verdict = logo::JudgeLogoBytes(QStringLiteral("big.bmp"), file, 5, true);
    QVERIFY(verdict.accepted());
    picture = verdict.picture;
}

void BenchLogo::readAndCheck()
{
    int accepted = 0;
    QBENCHMARK {
        accepted += logo::JudgeLogoBytes(QStringLiteral("big.bmp"), file, 5, true).accepted();
    }
    QVERIFY(accepted > 0);
}

void BenchLogo::encode()
{
    bool complete = false;
    QBENCHMARK {
        complete = logo::FetchLogo(picture, logo::KeySettings{}).complete;
    }
    QVERIFY(complete);
}

void BenchLogo::encodeWithProgress()
{
    // As the send runs it: the callback is where the window would pump events.
    int calls = 0;
    QBENCHMARK {
        logo::FetchLogo(picture, logo::KeySettings{}, [&](double) {
            ++calls;
            return true;
        });
    }
    QVERIFY(calls > 0);
}

void BenchLogo::hdStream()
{
    const logo::EncodedLogo e = logo::FetchLogo(picture, logo::KeySettings{});
    qsizetype bytes = 0;
    QBENCHMARK {
        bytes = logo::Joined(logo::HdImageStream(e)).size();
    }
    QCOMPARE(bytes, 7 + 2 * 512 * 512 + 27);
}

QTEST_GUILESS_MAIN(BenchLogo)
#include "tst_logobench.moc"
