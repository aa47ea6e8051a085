/*
 * Sets up the holiday screen and keeps dates unique. DataLivre does the check on the current row
 * and is reached in two ways: leaving the date field, where its answer only warns, and
 * BitBtn1Click, where a false answer stops the save. A message tied to a unique index backs up
 * both.
 */
#include "uCadFeriados.h"

#include "forms/ZQDialogs.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM GLO_FERIADO WHERE CD_FERIADO = :CD_FERIADO");
const QString kPesquisa = QStringLiteral("SELECT * FROM GLO_FERIADO");
// The row's own code is left out, so holiday 7 can be saved again with its date unchanged.
const QString kMesmaData = QStringLiteral("SELECT * FROM GLO_FERIADO WHERE CD_FERIADO <> %d AND DT_FERIADO = '%s'");
const QString kMsgDataExiste = QStringLiteral("Já existe um feriado cadastrado para esta data");
}  // namespace

TfrmCadFeriados::TfrmCadFeriados(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de feriados"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_FERIADO"), QStringLiteral("DT_FERIADO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  // The base screen's description field holds DT_FERIADO here, hence the new label and the date
  // mask.
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Data:"));
  ZQDBEdit1->SetEditMask(QStringLiteral("!99/99/0000;1;_"));
  Campos().Edit(QStringLiteral("NM_FERIADO"), QStringLiteral("Descrição:"));
  Campos().Linha().Combo(QStringLiteral("TP_FERIADO"), QStringLiteral("Tipo:"),
                         {QStringLiteral("FERIADO NACIONAL"), QStringLiteral("FERIADO ESTADUAL"),
                          QStringLiteral("FERIADO MUNICIPAL"), QStringLiteral("FERIADO DA EMPRESA")},
                         {}, 24);
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("CD_FERIADO"), QStringLiteral("DT_FERIADO"), QStringLiteral("TP_FERIADO"),
                    QStringLiteral("NM_FERIADO")},
                   {QStringLiteral("Código"), QStringLiteral("Data"), QStringLiteral("Tipo"), QStringLiteral("Descrição")},
                   QStringLiteral("NM_FERIADO"), QStringLiteral("CD_FERIADO"));
  OnExit(ZQDBEdit1, [this] { DT_FERIADOExit(); });
  // Another user may take the date between DataLivre's query and the save; the index then refuses
  // the row, and this gives that case the same message and field.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_GLO_FERIADO_DT"), kMsgDataExiste, ZQDBEdit1);
}

bool TfrmCadFeriados::DataLivre() {
  const TZQField* dtFeriado = ZQDataSet1->FieldByName(QStringLiteral("DT_FERIADO"));
  // A row without a date has nothing to compare and counts as free.
  if (!dtFeriado || dtFeriado->IsNull()) return true;
  const int codigo = ZQDataSet1->FieldByName(QStringLiteral("CD_FERIADO"))->AsInteger();
  const TZQVerificacao r = ResultIsEmpty(kMesmaData, {codigo, FormatDateDB(dtFeriado->AsDate())});
  if (r.SemLinhas()) return true;
  zq::MsgInformation(r.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("a data do feriado"), r.Motivo()) : kMsgDataExiste,
                     this);
  FocarCampo(ZQDBEdit1);
  return false;
}

void TfrmCadFeriados::DT_FERIADOExit() { DataLivre(); }

bool TfrmCadFeriados::BitBtn1Click() {
  // Comes first because DataLivre reads the date from the dataset, not from the editor.
  if (!UpdateRecord(ZQDataSet1)) return false;
  if (!DataLivre()) return false;
  return TfrmModeloCadastro::BitBtn1Click();
}
