#include "keloabout.h"

KeloAbout::KeloAbout(QWidget* parent, const char* name, Qt::WindowFlags fl) : QWidget(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "KeloAbout"));
}
