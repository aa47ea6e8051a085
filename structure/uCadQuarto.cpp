/*
 * Edits one room of INT_QUARTO on top of the TfrmCadEstrutura form, adding the rules about its
 * beds, sector and log. Opening a row remembers whether it was active and which sector it had.
 * Before a save, possoGravarCadastro checks the description and fixes the log date;
 * executeAfterSave then uses that date and the remembered sector once the row is written. A
 * deletion passes the usage checks in BitBtn2Click, then executeBeforeDelete notes the sector and
 * removes the configuration and log rows, and executeAfterDelete re-counts that sector.
 */
#include "uCadQuarto.h"

#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

using namespace zq::estrutura;

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM INT_QUARTO WHERE CD_QUARTO = :CD_QUARTO");
const QString kPesquisa = QStringLiteral(
    "SELECT Q.CD_QUARTO, Q.NM_QUARTO, T.NM_TIPO_QUARTO, S.SETOR FROM INT_QUARTO Q "
    "LEFT JOIN INT_TIPO_QUARTO T ON T.CD_TIPO_QUARTO = Q.CD_TIPO_QUARTO LEFT JOIN SETORES S ON S.CODIGO = Q.CD_SETOR");
// The room's own code is left out, so saving a room with its description unchanged does not find
// itself. TRIM matches the trimmed text that possoGravarCadastro passes in.
const QString kMesmaDescricao = QStringLiteral(
    "SELECT FIRST 1 CD_QUARTO FROM INT_QUARTO WHERE NM_QUARTO IS NOT NULL AND TRIM(NM_QUARTO) = :NM_QUARTO AND "
    "CD_QUARTO <> :CD_QUARTO");
const QString kMsgDescricao = QStringLiteral("Já existe outro quarto cadastrado com esta descrição, verifique!");
const QString kMsgOcupado =
    QStringLiteral("Este quarto não pode ser desativado, pois possui leitos ocupados, verifique!");
const QString kMsgNumero = QStringLiteral("O número do quarto deve ser um número inteiro maior que zero, verifique!");
}  // namespace

TfrmCadQuarto::TfrmCadQuarto(QWidget* AOwner) : TfrmCadEstrutura(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de quartos"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_QUARTO"), QString());
  ZQDBEdtBtn1->SetLabelCaption(QStringLiteral("Quarto:"));
  ZQDBEdtBtn1->SetSomenteNumeros(true);
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("CD_QUARTO"), QStringLiteral("NM_QUARTO"), QStringLiteral("NM_TIPO_QUARTO"),
                    QStringLiteral("SETOR")},
                   {QStringLiteral("Quarto"), QStringLiteral("Descrição"), QStringLiteral("Tipo do quarto"),
                    QStringLiteral("Setor")},
                   QStringLiteral("Q.CD_QUARTO"), QStringLiteral("CD_QUARTO"));
  edtDescricao = Campos().Edit(QStringLiteral("NM_QUARTO"), QStringLiteral("Descrição:"));
  Campos().Linha();
  lookups =
      CriaLockupsQuarto(Campos(), this, true, QStringLiteral("Este tipo de quarto enconta-se desativado, verifique!"),
                        QStringLiteral("Este setor encontra-se inativo, verifique!"));
  Campos().Linha();
  edtDataCadastro = Campos().MascaraLivre(QStringLiteral("Data de cadastro:"), QStringLiteral("!99/99/0000;1;_"), 10);
  edtDataCadastro->SetValue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  FUsuarioPadrao = GetUserInfo().UsuarioPadrao;
  // Two sessions can both pass the query in possoGravarCadastro. A duplicate then caught by the
  // database under this name gives the user the same text.
  RegistraMensagemDeUnicidade(QStringLiteral("UX_INT_QUARTO_NM_QUARTO"), kMsgDescricao, edtDescricao);
  connect(ZQDataSet1, &TZQDataSet::stateChanged, this, [this] { DataSource1StateChange(); });
  // The signal reports later changes only, so the first visibility of the date box is set by hand.
  DataSource1StateChange();
  OnExitSempre(chkAtivo, [this] { return CheckBoxAtivoExit(); });
}

// A field the row does not have reads as 0, the value executeAfterSave skips when it re-counts
// sectors.
int TfrmCadQuarto::Campo(const char* nome) const {
  const TZQField* f = ZQDataSet1->FieldByName(QString::fromLatin1(nome));
  return f ? f->AsInteger() : 0;
}
int TfrmCadQuarto::Quarto() const {
  return Campo("CD_QUARTO");
}

void TfrmCadQuarto::DataSource1StateChange() {
  // possoGravarCadastro reads the date for a new row of the default user only, so the box is
  // hidden in the other cases.
  const bool mostra = FUsuarioPadrao && ZQDataSet1->State() == TDataSetState::dsInsert;
  edtDataCadastro->setEnabled(mostra);
  edtDataCadastro->setVisible(mostra);
}

void TfrmCadQuarto::ZQDBEdtBtn1Exit() {
  const QString texto = ZQDBEdtBtn1->Value().trimmed();
  bool numero = false;
  // The conversion runs first and fills numero. "12" passes; "0" and "-3" are refused, and so are
  // letters or a number too big for int, for which toInt returns 0. Blank text goes on to the base
  // handler.
  if (!texto.isEmpty() && (texto.toInt(&numero) <= 0 || !numero)) {
    zq::MsgWarning(kMsgNumero, this);
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  TfrmCadEstrutura::ZQDBEdtBtn1Exit();
  // Read after the base handler has run, so that a state it changes is the one tested below.
  const TDataSetState st = ZQDataSet1->State();
  TZQField* nome = ZQDataSet1->FieldByName(QStringLiteral("NM_QUARTO"));
  // Both the field and the box must be blank, because typed text may not have reached the field
  // yet. Room 12 without a description is then described as "12".
  if ((st == TDataSetState::dsEdit || st == TDataSetState::dsInsert) && nome && nome->AsString().trimmed().isEmpty() &&
      edtDescricao->Value().trimmed().isEmpty()) {
    nome->SetValue(ZQDBEdtBtn1->Value().trimmed());
    edtDescricao->LoadFromField();
  }
}

void TfrmCadQuarto::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1NewRecord(ds);
  LimpaTodosOsLockups();
  edtDataCadastro->SetValue(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
  // A new room has left no sector, so the loop in executeAfterSave skips this value.
  FSetorLido = 0;
}

void TfrmCadQuarto::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadEstrutura::ZQDataSet1AfterEdit(ds);
  // Taken from the stored row, not from the box, so CheckBoxAtivoExit can tell a real deactivation
  // from a room that was inactive already.
  FAtivoLido = ds.FieldByName(QStringLiteral("FL_ATIVO"))->AsString() == QLatin1String("T");
  ProcuraRegistrosLockups();
  // Kept before the user can change the sector; after the save the field holds only the new one.
  FSetorLido = Campo("CD_SETOR");
}

bool TfrmCadQuarto::CheckBoxAtivoExit() {
  if (ZQDataSet1->State() != TDataSetState::dsEdit) return true;
  // Only a change from active to inactive needs the query on occupied beds.
  if (!FAtivoLido || chkAtivo->isChecked()) return true;
  const int ocupados = Estrutura().LeitosOcupadosDoQuarto(Quarto());
  if (ocupados == 0) return true;
  // A negative count means the query failed. That refuses the deactivation just as an occupied bed
  // does, but with the error in the message.
  zq::MsgWarning(ocupados < 0
                     ? NaoFoiPossivelVerificar(QStringLiteral("os leitos ocupados do quarto"), Estrutura().LastError())
                     : kMsgOcupado,
                 this);
  chkAtivo->setChecked(true);
  FocarCampo(chkAtivo);
  return false;
}

bool TfrmCadQuarto::possoGravarCadastro() {
  const QString descricao = edtDescricao->Value().trimmed();
  if (!descricao.isEmpty()) {
    zq::sql::Linhas l;
    QString erro;
    if (!zq::sql::Selecionar(Connection(), kMesmaDescricao,
                             {{QStringLiteral("NM_QUARTO"), descricao}, {QStringLiteral("CD_QUARTO"), Quarto()}}, &l,
                             &erro)) {
      zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("a descrição do quarto"), erro), this);
      return false;
    }
    if (!l.rows.isEmpty()) {
      zq::MsgBox(kMsgDescricao, QStringLiteral("Atenção"), zq::DlgIcon::Information, {zq::DlgButton::Ok},
                 zq::DlgButton::Ok, this);
      FocarCampo(edtDescricao);
      return false;
    }
  }
  // The log's date is chosen now, while the row is still new: a back-dated room keeps it.
  FDataLog = {};
  // The date was cleared just above, so one from an earlier save cannot carry over. It stays
  // invalid unless the default user is saving a new row.
  if (RegistroNovo() && FUsuarioPadrao) {
    QDate d;
    if (!edtDataCadastro->AsDate(&d) || !d.isValid()) {
      zq::MsgWarning(QStringLiteral("A data de cadastro informada não é válida, verifique!"), this);
      FocarCampo(edtDataCadastro);
      return false;
    }
    FDataLog = d.startOfDay();
  }
  return true;
}

bool TfrmCadQuarto::executeAfterSave() {
  if (!TfrmCadEstrutura::executeAfterSave()) return false;
  TZQEstruturaServices& e = Estrutura();
  // A room moved from sector 3 to 5 re-counts 5 and then 3. If it stays in 5, both values are 5
  // and the count is simply repeated.
  const int quarto = Quarto(), setor = Campo("CD_SETOR");
  // This tests the box as it stands, not a change, so each save of an inactive room inactivates
  // its beds again.
  if (!chkAtivo->isChecked() && !e.InativaLeitosDoQuarto(quarto)) return RecusaAposGravar(e.LastError());
  if (!e.AtualizaQuartoLog(quarto, Campo("CD_TIPO_QUARTO"), Campo("CD_ESPECIALIDADE"), setor, FDataLog))
    return RecusaAposGravar(e.LastError());
  // The sector the room left is counted again as well as the one it is in.
  for (int s : {setor, FSetorLido})
    if (s > 0 && !e.AjustaSetorParaInternamento(s)) return RecusaAposGravar(e.LastError());
  return !RecusadoAposGravar();
}

bool TfrmCadQuarto::BitBtn2Click() {
  if (ZQDataSet1->State() == TDataSetState::dsEdit) {
    const int quarto = Quarto();
    // The list is built before the call, so all three queries have run by the time the first
    // result is judged.
    if (!ExclusaoPermitida(
            QStringLiteral("o uso do quarto"),
            {
                {Estrutura().ItemMovimentouInternacao(tmQuartoLeito, quarto, -1),
                 QStringLiteral("Este quarto já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!")},
                {Estrutura().ItemJaInterditado(tmQuartoLeito, quarto, -1),
                 QStringLiteral(
                     "Este quarto possui leitos que já foram INTERDITADOS, não poderá ser excluído, verifique!")},
                {Estrutura().ResultIsEmpty(QStringLiteral("SELECT FIRST 1 1 FROM INT_LEITO WHERE CD_QUARTO = %d"),
                                           {quarto}),
                 QStringLiteral("Este quarto possui leitos cadastrados, não poderá ser excluído, verifique!")},
            }))
      return false;
  }
  return TfrmCadEstrutura::BitBtn2Click();
}

// Inside the deletion's transaction: the room's configuration and log go with it, or stay.
void TfrmCadQuarto::executeBeforeDelete() {
  TfrmCadEstrutura::executeBeforeDelete();
  // Read while the row still exists; executeAfterDelete needs it when the row is gone.
  FSetorLido = Campo("CD_SETOR");
  Estrutura().ExecQuery(
      QStringList{Estrutura().Format(QStringLiteral("DELETE FROM INT_CONFIG_QUARTO WHERE CD_QUARTO = %d"), {Quarto()}),
                  Estrutura().Format(QStringLiteral("DELETE FROM INT_QUARTO_LOG WHERE CD_QUARTO = %d"), {Quarto()})});
}

void TfrmCadQuarto::executeAfterDelete() {
  TfrmCadEstrutura::executeAfterDelete();
  Estrutura().AjustaSetorParaInternamento(FSetorLido);
}
