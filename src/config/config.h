#pragma once

#include <QDialog>
#include <QString>

// The configuration editor.
class Config : public QDialog
{
    Q_OBJECT
public:
    explicit Config(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                    Qt::WindowFlags fl = {});
};
