/*
 * Builds the firmware upload's progress window: a picture and a label above one progress bar.
 * SetVersion replaces the label's text, and UpdateBar turns the unsigned counts into the int range
 * that the shared setBarProgress needs.
 */
#include "writing.h"

#include "download.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

#include <climits>

Writing::Writing(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Writing"));
    setModal(modal);
    // With a fixed size policy, a parent layout neither stretches nor squeezes the window.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(sizePolicy().hasHeightForWidth());
    setSizePolicy(policy);
    setWindowIcon(QIcon(QStringLiteral(":/images/Kelo.png")));

    WritingLayout = new QVBoxLayout(this);
    WritingLayout->setObjectName("WritingLayout");
    WritingLayout->setContentsMargins(11, 11, 11, 11);
    WritingLayout->setSpacing(6);
    layout82 = new QHBoxLayout();
    layout82->setObjectName("layout82");
    layout82->setContentsMargins(0, 0, 0, 0);
    layout82->setSpacing(6);

    pixmapLabel1 = new QLabel(this);
    pixmapLabel1->setObjectName("pixmapLabel1");
    QSizePolicy fixed(QSizePolicy::Fixed, QSizePolicy::Fixed);
    fixed.setHeightForWidth(pixmapLabel1->sizePolicy().hasHeightForWidth());
    pixmapLabel1->setSizePolicy(fixed);
    pixmapLabel1->setFrameShape(QFrame::NoFrame);
    pixmapLabel1->setFrameShadow(QFrame::Plain);
    pixmapLabel1->setPixmap(QPixmap(QStringLiteral(":/images/info2.png")));
    pixmapLabel1->setScaledContents(true);
    layout82->addWidget(pixmapLabel1);

    textLabelWR2 = new QLabel(this);
    textLabelWR2->setObjectName("textLabelWR2");
    layout82->addWidget(textLabelWR2);
    WritingLayout->addLayout(layout82);

    progressBarWF3 = new QProgressBar(this);
    progressBarWF3->setObjectName("progressBarWF3");
    // The bar reads 50 of the default 100 until the first UpdateBar.
    progressBarWF3->setValue(50);
    WritingLayout->addWidget(progressBarWF3);

    languageChange();
    resize(QSize(297, 100).expandedTo(minimumSizeHint()));
}

void Writing::SetVersion(QString textik)
{
    // The new text replaces the default upload message that languageChange set.
    textLabelWR2->setText(textik);
}

// For example, UpdateBar(40, 100) sets range 0..100 and value 40. A count of 4000000000 becomes
// INT_MAX before the cast, so it never turns negative.
void Writing::UpdateBar(unsigned int progress, unsigned int steps)
{
    // A bar counts in int; larger counts cannot occur for an image that fits
    // a unit, and are held at the largest the bar can show.
    setBarProgress(progressBarWF3, static_cast<int>(qMin<unsigned>(progress, INT_MAX)),
                   static_cast<int>(qMin<unsigned>(steps, INT_MAX)));
}

void Writing::languageChange()
{
    setWindowTitle(tr("Writing..."));
    // This line shows until SetVersion replaces it.
    textLabelWR2->setText(tr("Uploading new Firmware into Kelo device."));
}
