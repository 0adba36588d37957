/*
 * Builds the scan's progress window, a dialog holding one bar in a vertical layout. SetProg hands
 * its two counts to setBarProgress, which sets the range before the value so that a new total and
 * position arrive together.
 */
#include "download.h"

#include <QIcon>
#include <QProgressBar>
#include <QVBoxLayout>

void setBarProgress(QProgressBar* bar, int progress, int totalSteps)
{
    // QProgressBar empties itself when the new range excludes its value and
    // ignores values outside a non-empty range: the same rules as a total
    // and a position.
    bar->setRange(0, qMax(0, totalSteps));
    // A negative position leaves the bar as the new range left it. For example, progress 5 of 10
    // gives range 0..10 and value 5, while progress -1 of 10 changes only the range.
    if (progress >= 0)
        bar->setValue(progress);
}

Download::Download(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Download"));
    setModal(modal);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setWindowIcon(QIcon(QStringLiteral(":/images/stock-eye-16.png")));

    DownloadLayout = new QVBoxLayout(this);
    DownloadLayout->setObjectName("DownloadLayout");
    DownloadLayout->setContentsMargins(11, 11, 11, 11);
    DownloadLayout->setSpacing(6);

    progressBarSC2 = new QProgressBar(this);
    progressBarSC2->setObjectName("progressBarSC2");
    // The bar reads 50 in its default 0..100 range until the first SetProg.
    progressBarSC2->setValue(50);
    DownloadLayout->addWidget(progressBarSC2);

    languageChange();
    // Growing the start size to the minimum size hint keeps the bar from being clipped when the
    // style needs more room.
    resize(QSize(238, 48).expandedTo(minimumSizeHint()));
}

void Download::SetProg(int now, int from)
{
    setBarProgress(progressBarSC2, now, from);
}

void Download::SetText(QString) {}

void Download::languageChange()
{
    setWindowTitle(tr("Scaning..."));
}
