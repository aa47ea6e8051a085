#include "uCadastroProdutoBase.h"

#include "forms/ZQDialogs.h"

bool TfrmCadastroProdutoBase::FalhaNaGravacao(const QString& motivo) {
  if (FFalha.isEmpty()) FFalha = motivo;
  return false;
}

bool TfrmCadastroProdutoBase::BitBtn1Click() {
  FFalha.clear();
  if (TfrmModeloCadastro::BitBtn1Click()) return true;
  // A hook refused: the base undid the save and kept the typing.
  if (!FFalha.isEmpty()) {
    zq::MsgError(QStringLiteral("Não foi possível gravar o registro; nada foi gravado:\r\n%1").arg(FFalha), this);
    RestauraListas();
  }
  return false;
}
