/*
 * Edits one sector of SETORES on top of the TfrmCadEstrutura form and keeps its flags consistent.
 * An inpatient sector is also used for billing, only a billing sector can be a "SALA" or the
 * surgical centre, and a second surgical centre is refused. DBChkIS_FATURAMENTOClick applies the
 * billing rule on screen, while ZQDataSet1AntesDeGravar enforces it on the fields whatever the
 * boxes did. CheckBoxAtivoExit refuses to deactivate a sector with occupied beds, and
 * executeAfterSave inactivates the beds of an inactive one.
 */
#include "uCadSetor.h"

#include "forms/ZQDialogs.h"

using namespace zq::estrutura;

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM SETORES WHERE CODIGO = :CODIGO");
const QString kPesquisa = QStringLiteral("SELECT CODIGO, SETOR, FL_ATIVO FROM SETORES");
// The sector's own code is left out, so the current surgical centre can be saved again. FL_ATIVO
// is not tested, so an inactive sector still holds the place.
const QString kOutroCentroCirurgico = QStringLiteral(
    "select codigo||' - '||setor as cd_nm_setor  from setores where is_fat_centro_cirurgico = 'T' and codigo<>%d");
const QString kMsgCentroCirurgico = QStringLiteral(
    "O setor: [ %1 ] \r\n\r\nJá está cadastrado como CENTRO CIRÚRGICO no Hospital.\r\n\r\nNão podem existir dois "
    "setores com esta característica, verifique!");
const QString kMsgOcupado =
    QStringLiteral("Este setor não pode ser desativado, pois possui leitos ocupados, verifique!");
}  // namespace

TfrmCadSetor::TfrmCadSetor(QWidget* AOwner) : TfrmCadEstrutura(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de setores"));
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("SETOR"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Setor:"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CODIGO"), QStringLiteral("SETOR")},
                   {QStringLiteral("Código"), QStringLiteral("Setor")}, QStringLiteral("SETOR"),
                   QStringLiteral("CODIGO"));
  DBChkINTERNAMENTO = Campos().Check(QStringLiteral("INTERNAMENTO"), QStringLiteral("Setor de internamento"));
  DBChkIS_FATURAMENTO =
      Campos().Linha().Check(QStringLiteral("IS_FATURAMENTO"), QStringLiteral("Utilizado no Faturamento"));
  DBChkIS_FAT_GRUPO_SALA = Campos().Linha().Check(QStringLiteral("IS_FAT_GRUPO_SALA"),
                                                  QStringLiteral("Setor tipo \"SALA\" para o faturamento"));
  DBChkIS_FAT_CENTRO_CIRURGICO = Campos().Linha().Check(QStringLiteral("IS_FAT_CENTRO_CIRURGICO"),
                                                        QStringLiteral("Setor \"CENTRO CIRÚRGICO\" do Hospital"));
  // A click clears the flags it disables; a row being shown only enables them.
  connect(DBChkIS_FATURAMENTO, &QCheckBox::clicked, this, [this] { DBChkIS_FATURAMENTOClick(true); });
  connect(ZQDataSet1, &TZQDataSet::recordChanged, this, [this] { DBChkIS_FATURAMENTOClick(false); });
  // Leaving the box and saving both ask whether a bed of the sector is occupied.
  OnExitSempre(chkAtivo, [this] { return CheckBoxAtivoExit(); });
}

int TfrmCadSetor::Setor() const {
  return ZQDataSet1->FieldByName(QStringLiteral("CODIGO"))->AsInteger();
}

void TfrmCadSetor::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1NewRecord(ds);
  // The starting flags already satisfy the rules of ZQDataSet1AntesDeGravar: inpatient, therefore
  // billed, and neither of the two special kinds.
  ds.FieldByName(QStringLiteral("INTERNAMENTO"))->SetValue(QStringLiteral("T"));
  ds.FieldByName(QStringLiteral("IS_FATURAMENTO"))->SetValue(QStringLiteral("T"));
  ds.FieldByName(QStringLiteral("IS_FAT_GRUPO_SALA"))->SetValue(QStringLiteral("F"));
  ds.FieldByName(QStringLiteral("IS_FAT_CENTRO_CIRURGICO"))->SetValue(QStringLiteral("F"));
}

void TfrmCadSetor::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1AfterEdit(ds);
  // Remembers the stored state, so CheckBoxAtivoExit queries the beds only when an active sector
  // is being switched off.
  FAtivoLido = ds.FieldByName(QStringLiteral("FL_ATIVO"))->AsString() == QLatin1String("T");
  // A stored null is taken as inpatient when the row is opened. A value still blank at saving
  // becomes "F" instead, in ZQDataSet1AntesDeGravar.
  if (ds.FieldByName(QStringLiteral("INTERNAMENTO"))->IsNull())
    ds.FieldByName(QStringLiteral("INTERNAMENTO"))->SetValue(QStringLiteral("T"));
}

void TfrmCadSetor::DBChkIS_FATURAMENTOClick(bool limpa) {
  const bool faturamento = DBChkIS_FATURAMENTO->isChecked();
  const TDataSetState st = ZQDataSet1->State();
  for (TZQDBCheckBox* c : {DBChkIS_FAT_GRUPO_SALA, DBChkIS_FAT_CENTRO_CIRURGICO}) {
    // Must be read before setEnabled changes it: only a box that this click disables is cleared.
    const bool estava = c->isEnabled();
    c->setEnabled(faturamento);
    // The field can be written only while the row is being edited or inserted, so browsing changes
    // nothing but the enabled state.
    if (limpa && estava && !faturamento && (st == TDataSetState::dsEdit || st == TDataSetState::dsInsert)) {
      c->setChecked(false);
      // setChecked does not emit clicked, so the field is written here as well instead of relying
      // on the box to pass the change on.
      c->Field()->SetValue(QStringLiteral("F"));
    }
  }
}

void TfrmCadSetor::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1AntesDeGravar(ds);
  TZQField* internamento = ds.FieldByName(QStringLiteral("INTERNAMENTO"));
  if (internamento->AsString().trimmed().isEmpty()) internamento->SetValue(QStringLiteral("F"));
  // This has to come before the billing test below. With INTERNAMENTO "T" and IS_FATURAMENTO "F",
  // billing becomes "T" first and the two special flags survive; in the reverse order they would
  // be cleared.
  if (internamento->AsString() == QLatin1String("T"))
    ds.FieldByName(QStringLiteral("IS_FATURAMENTO"))->SetValue(QStringLiteral("T"));
  // Anything but "T" counts as not billed, a blank value included.
  if (ds.FieldByName(QStringLiteral("IS_FATURAMENTO"))->AsString() != QLatin1String("T")) {
    ds.FieldByName(QStringLiteral("IS_FAT_GRUPO_SALA"))->SetValue(QStringLiteral("F"));
    ds.FieldByName(QStringLiteral("IS_FAT_CENTRO_CIRURGICO"))->SetValue(QStringLiteral("F"));
  }
}

QString TfrmCadSetor::getFCdNmSetorCC(bool* ok) {
  // An empty result can mean that no other surgical centre exists or that the query failed, so
  // callers must look at ok before trusting the text.
  fCdNmSetorCC = ResultValue(kOutroCentroCirurgico, {Setor()}, QMetaType::QString, ok).toString().trimmed();
  return fCdNmSetorCC;
}

bool TfrmCadSetor::possoGravarCadastro() {
  // Only a sector flagged as surgical centre can clash with another, so other saves skip the
  // query.
  if (ZQDataSet1->FieldByName(QStringLiteral("IS_FAT_CENTRO_CIRURGICO"))->AsString() != QLatin1String("T")) return true;
  bool ok = false;
  const QString outro = getFCdNmSetorCC(&ok);
  // If the query fails, the save is refused, because a second surgical centre cannot be ruled out.
  if (!ok) {
    zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("o centro cirúrgico do hospital"), LastError()), this);
    return false;
  }
  if (outro.isEmpty()) return true;
  zq::MsgBox(kMsgCentroCirurgico.arg(outro), QStringLiteral("Setor Centro Cirúrgico já cadastrado!"),
             zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
  // A disabled box cannot take the focus.
  if (DBChkIS_FAT_CENTRO_CIRURGICO->isEnabled()) FocarCampo(DBChkIS_FAT_CENTRO_CIRURGICO);
  return false;
}

int TfrmCadSetor::SetorTemLeitoOcupado(int setor) {
  return Estrutura().LeitosOcupadosDoSetor(setor);
}

bool TfrmCadSetor::CheckBoxAtivoExit() {
  const TDataSetState st = ZQDataSet1->State();
  if (st != TDataSetState::dsEdit && st != TDataSetState::dsInsert) return true;
  if (!FAtivoLido || chkAtivo->isChecked()) return true;
  const int ocupados = SetorTemLeitoOcupado(Setor());
  if (ocupados == 0) return true;
  // A negative count means the query failed; the sector then stays active, and the message carries
  // the error instead of the occupied text.
  zq::MsgWarning(ocupados < 0
                     ? NaoFoiPossivelVerificar(QStringLiteral("os leitos ocupados do setor"), Estrutura().LastError())
                     : kMsgOcupado,
                 this);
  // Restores the tick, so the form again shows the sector as active after the refusal.
  chkAtivo->setChecked(true);
  FocarCampo(chkAtivo);
  return false;
}

bool TfrmCadSetor::executeAfterSave() {
  if (!TfrmCadEstrutura::executeAfterSave()) return false;
  // The result is not returned here: the refusal is recorded, and RecusadoAposGravar reports it in
  // the line below.
  if (!chkAtivo->isChecked() && !Estrutura().InativaLeitosDoSetor(Setor())) RecusaAposGravar(Estrutura().LastError());
  return !RecusadoAposGravar();
}

bool TfrmCadSetor::BitBtn2Click() {
  // Only a stored sector can have stays, interdictions or rooms, so the checks are skipped in the
  // other states and the base class handles the click alone.
  if (ZQDataSet1->State() == TDataSetState::dsEdit) {
    const int setor = Setor();
    // Each entry pairs a check with the message for its refusal. The queries all run while the
    // list is built, before the first result is judged.
    if (!ExclusaoPermitida(
            QStringLiteral("o uso do setor"),
            {
                {Estrutura().ItemMovimentouInternacao(tmSetor, setor, -1),
                 QStringLiteral("Este setor já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!")},
                {Estrutura().ItemJaInterditado(tmSetor, setor, -1),
                 QStringLiteral("Este setor já foi INTERDITADO, não poderá ser excluído, verifique!")},
                {Estrutura().ResultIsEmpty(QStringLiteral("SELECT FIRST 1 1 FROM INT_QUARTO WHERE CD_SETOR = %d"),
                                           {setor}),
                 QStringLiteral("Este setor possui quartos cadastrados, não poderá ser excluído, verifique!")},
            }))
      return false;
  }
  return TfrmCadEstrutura::BitBtn2Click();
}
