#include "messageerr.h"

#include <QLabel>
#include <QVBoxLayout>

MessageErr::MessageErr(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "MessageErr"));
    setModal(modal);
    auto* layout = new QVBoxLayout(this);
    textLabelMeEr = new QLabel(QStringLiteral("A message"), this);
    layout->addWidget(textLabelMeEr);
}

void MessageErr::ShowText(QString aText, QColor aColor)
{
    QPalette p = textLabelMeEr->palette();
    p.setColor(QPalette::WindowText, aColor);
    textLabelMeEr->setPalette(p);
    textLabelMeEr->setText(aText);
}
