/*
 * Configures the base record screen for medical specialties: one query loads a row by its code,
 * and another, without a filter, feeds the search.
 */
#include "uCadEspecialidade.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = :CD_ESPECIALIDADE");
const QString kPesquisa = QStringLiteral("SELECT * FROM GLO_ESPECIALIDADES");
}  // namespace

TfrmCadEspecialidade::TfrmCadEspecialidade(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de Especialidades"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("NM_ESPECIALIDADE"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // Columns and titles pair up by position, and each column named here must come out of kPesquisa.
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("NM_ESPECIALIDADE")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("NM_ESPECIALIDADE"),
                   QStringLiteral("CD_ESPECIALIDADE"));
  ZQSearch1->CaptionSarch = QStringLiteral("Pesquisa de especialidades");
}
