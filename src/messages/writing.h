#pragma once

#include <QDialog>
#include <QString>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// The firmware upload's progress window. It is not modal: the operator may
// close it, and the upload takes a hidden window as the order to cancel.
class Writing : public QDialog
{
    Q_OBJECT

  public:
    explicit Writing(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});

    QLabel* pixmapLabel1;
    QLabel* textLabelWR2;
    QProgressBar* progressBarWF3;

  public Q_SLOTS:
    virtual void SetVersion(QString textik);
    virtual void UpdateBar(unsigned int progress, unsigned int steps);

  protected:
    QVBoxLayout* WritingLayout;
    QHBoxLayout* layout82;

  protected Q_SLOTS:
    virtual void languageChange();
};
