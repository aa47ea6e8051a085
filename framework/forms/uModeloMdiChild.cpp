#include "uModeloMdiChild.h"

TfrmModeloMdiChild::TfrmModeloMdiChild(QWidget* AOwner) : QWidget(AOwner) {
  setAttribute(Qt::WA_DeleteOnClose);
}

TfrmModeloMdiChild::~TfrmModeloMdiChild() = default;
