#pragma once
// TfrmModeloMdiChild: the base of every screen. Shown as an MDI child of the host or as a
// modal window; reaches the host only through its interface.

#include "ZQBaseServices.h"

#include <QWidget>

class TfrmModeloMdiChild : public QWidget, public TZQBaseServices {
  Q_OBJECT
 public:
  explicit TfrmModeloMdiChild(QWidget* AOwner = nullptr);
  ~TfrmModeloMdiChild() override;
};
