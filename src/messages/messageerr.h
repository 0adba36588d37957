#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

class QLabel;

// The error box: a picture, one coloured message and OK.
class MessageErr : public QDialog
{
    Q_OBJECT
public:
    explicit MessageErr(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                        Qt::WindowFlags fl = {});
    QLabel* textLabelMeEr;

public Q_SLOTS:
    virtual void ShowText(QString aText, QColor aColor);
};
