/*
 * Configures the base record screen for the use types of specially controlled items, adding an
 * abbreviation to the usual code and description.
 */
#include "uCadICETipoUso.h"

namespace {
// The key is plainly ID here, so the parameter, DeclaraCadastro and the search's key column all
// use that name.
const QString kSelect = QStringLiteral("SELECT * FROM EST_ICE_TIPO_USO WHERE ID = :ID");
const QString kPesquisa = QStringLiteral("SELECT ID,SG_ICE_TIPO_USO,NM_ICE_TIPO_USO FROM EST_ICE_TIPO_USO");
}  // namespace

TfrmCadICETipoUso::TfrmCadICETipoUso(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de tipo de uso para itens com controle especial - ICE"));
  DeclaraCadastro(kSelect, QStringLiteral("ID"), QStringLiteral("NM_ICE_TIPO_USO"));
  // The active flag of this table is FL_STATUS, not FL_ATIVO.
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("ID"), QStringLiteral("SG_ICE_TIPO_USO"), QStringLiteral("NM_ICE_TIPO_USO")},
                   {QStringLiteral("Código"), QStringLiteral("Sigla/Abreviação"), QStringLiteral("Descrição")}, QStringLiteral("NM_ICE_TIPO_USO"),
                   QStringLiteral("ID"));
  Campos().Edit(QStringLiteral("SG_ICE_TIPO_USO"), QStringLiteral("Sigla/Abreviação do tipo de uso:"), 12);
}
