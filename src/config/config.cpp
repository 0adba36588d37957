#include "config.h"

Config::Config(QWidget* parent, const char* name, bool modal, Qt::WindowFlags fl) : QDialog(parent, fl)
{
    setObjectName(QString::fromLatin1(name ? name : "Config"));
    setModal(modal);
}
