/*
 * Edits one user record, together with rights that are partly kept outside that record. The
 * new-record and after-edit handlers fill the check boxes by hand and remember what was read. The
 * before-save handler compares the boxes with those remembered values and writes what changed,
 * including settings stored through TConfigSystem. BitBtn1Click wraps the inherited save, shows a
 * failure left behind by that handler and resets the boxes afterwards. Clearing a password goes
 * its own way, in a separate transaction with an audit entry.
 */
#include "uCadUsuarios.h"

#include "data/ZQConfigSystem.h"
#include "data/ZQInfo.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"

#include <QDateTime>
#include <QTimer>

namespace {
// SENHA stays out of the row: the screen only ever clears it, with its own statement.
const QString kSelect = QStringLiteral(
    "SELECT COD, NOME, FL_ATIVO, CODSUBESTOQUE, CD_SETOR, SISTEMA_PERMITIDO, DT_ACESSO, "
    "FL_USUARIO_ACESSA_SISTEMA FROM USUARIO WHERE COD = :COD");
const QString kPesquisa = QStringLiteral("SELECT COD, NOME FROM USUARIO");
const QString kLimpaSenha = QStringLiteral("UPDATE USUARIO SET SENHA = NULL WHERE COD = %d");
const QString kSuperUsuario = QStringLiteral("FL_SUPER_USUARIO");
const QString kUsuarioPadrao = QStringLiteral("FL_ZQ_USER");
// Captions pair by position with Sistemas(): "ZQMateriais" is 1, "ZQFaturamento" is 4 and
// "ZQProntoAtendimento" is 10. Adding or moving an entry means the same change in both lists,
// since the boxes are indexed into Sistemas().
const char* const kCaixas[] = {"ZQMateriais", "ZQFaturamento", "ZQInternacao", "ZQFinanceiro", "ZQProntoAtendimento"};
}  // namespace

const QList<int>& TfrmCadUsuarios::Sistemas() {
  static const QList<int> sistemas{1, 4, 8, 9, 10};
  return sistemas;
}

// Duplicates are dropped and the order of first appearance is kept: "4; 1;x;4;8" gives 4 and 1,
// because "x" is no number, the second 4 is already there and 8 has no closing semicolon.
QList<int> TfrmCadUsuarios::GetSistemasPermitidos(const QString& texto) {
  QList<int> numeros;
  QString atual;
  for (const QChar c : texto) {
    if (c != QLatin1Char(';')) {
      atual += c;
      continue;
    }
    bool ok = false;
    const int n = atual.trimmed().toInt(&ok);
    if (ok && !numeros.contains(n)) numeros << n;
    atual.clear();
  }
  return numeros;
}

// Each number gets its own closing semicolon, which GetSistemasPermitidos needs to read it back.
// With 9 and 1 checked and 2 in outros the result is "1;9;2;". A number in outros that has a box
// is skipped, so an unchecked system cannot return that way.
QString TfrmCadUsuarios::MontaSistemasPermitidos(const QList<int>& marcados, const QList<int>& outros) {
  QString texto;
  for (const int s : Sistemas())
    if (marcados.contains(s)) texto += QString::number(s) + QLatin1Char(';');
  for (const int s : outros)
    if (!Sistemas().contains(s)) texto += QString::number(s) + QLatin1Char(';');
  return texto;
}

TfrmCadUsuarios::TfrmCadUsuarios(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de Usuários"));
  // The right is checked before anything else is read or built.
  if (!GetUserInfo().SuperUsuario) {
    zq::MsgBox(QStringLiteral("Esta tela requer privilégios de super usuário!"), QStringLiteral("Acesso proibido!"),
               zq::DlgIcon::Warning, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    RecusaAbertura();
  }
  DeclaraCadastro(kSelect, QStringLiteral("COD"), QStringLiteral("NOME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Usuário:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("COD"), QStringLiteral("NOME")},
                   {QStringLiteral("Código"), QStringLiteral("Usuário")}, QStringLiteral("NOME"), QStringLiteral("COD"));

  TZQFormBuilder& b = Campos();
  lkpSubestoque = b.Lockup(QStringLiteral("CODSUBESTOQUE"), QStringLiteral("Subestoque:"),
                           QStringLiteral("SELECT DESCRICAO FROM ESTSUBESTOQUE WHERE CODIGO = :CODSUBESTOQUE"),
                           QStringLiteral("DESCRICAO"));
  lkpSubestoque->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpSubestoque->SetMessages({QStringLiteral("Subestoque não localizado, verifique!"), {},
                              QStringLiteral("Este subestoque encontra-se desativado, verifique!"), {},
                              zq::DlgIcon::Warning});
  auto* subestoques = new TZQSearch(this);
  subestoques->Setup(QStringLiteral("SELECT CODIGO, DESCRICAO FROM ESTSUBESTOQUE"),
                     {QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")},
                     {QStringLiteral("Código"), QStringLiteral("Subestoque")}, QStringLiteral("DESCRICAO"),
                     QStringLiteral("CODIGO"));
  subestoques->doDisplayOnlyActive = true;
  lkpSubestoque->SetSearch(subestoques);
  b.Linha();
  lkpSetor = b.Lockup(QStringLiteral("CD_SETOR"), QStringLiteral("Setor:"),
                      QStringLiteral("SELECT SETOR FROM SETORES WHERE CODIGO=:CD_SETOR"), QStringLiteral("SETOR"));
  lkpSetor->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpSetor->SetMessages({QStringLiteral("O setor informado não foi localizado, verifique!"),
                         QStringLiteral("Item não localizado!"),
                         QStringLiteral("O setor informado encontra-se desativado, verifique!"),
                         QStringLiteral("Item inativo!")});
  auto* setores = new TZQSearch(this);
  setores->Setup(QStringLiteral("SELECT CODIGO, SETOR FROM SETORES"), {QStringLiteral("CODIGO"), QStringLiteral("SETOR")},
                 {QStringLiteral("Código"), QStringLiteral("Setor")}, QStringLiteral("SETOR"), QStringLiteral("CODIGO"));
  setores->doDisplayOnlyActive = true;
  lkpSetor->SetSearch(setores);

  b.Linha();
  TZQBevel* grupo = b.Grupo(QStringLiteral("Sistemas Permitidos"));
  TZQFormBuilder g(grupo);
  // Boxes are appended in kCaixas order, so chkSistemas[i] stands for Sistemas()[i]. Their state
  // reaches the row through ZQDataSet1AntesDeGravar.
  for (const char* nome : kCaixas) chkSistemas << static_cast<QCheckBox*>(g.Add(new QCheckBox(QString::fromLatin1(nome)), nullptr, -1));
  b.Linha();
  chkSuperUsuario = static_cast<QCheckBox*>(b.Add(new QCheckBox(QStringLiteral("Super usuário")), nullptr, -1));
  chkUsuarioPadrao = static_cast<QCheckBox*>(b.Add(new QCheckBox(QStringLiteral("Usuário padrão da ZQ")), nullptr, -1));
  // Stays hidden until a new record finds that no default user is set. The save ignores this box
  // while it is hidden.
  chkUsuarioPadrao->hide();
  BitBtnLimparSenha = b.Botao(QStringLiteral("Limpar Senha"));
  BitBtnLimparSenha->setEnabled(false);
  connect(BitBtnLimparSenha, &QPushButton::clicked, this, [this] { BitBtnLimparSenhaClick(); });
  // This follows the dataset state alone. AplicaRegrasDaChave adds the test of the connected
  // user's rights when the key field is left.
  connect(ZQDataSet1, &TZQDataSet::stateChanged, this,
          [this] { BitBtnLimparSenha->setEnabled(ZQDataSet1->State() == TDataSetState::dsEdit); });
}

// *ok reports whether the read raised an error, not whether the text was a number. An empty value
// gives 0 with *ok true, and " 12 " gives 12. LastError has to be asked after GetValor.
int TfrmCadUsuarios::UsuarioPadraoZQ(bool* ok) const {
  TConfigSystem c(Connection(), QStringLiteral("EMPRESA"), kUsuarioPadrao, 1);
  const QString v = c.GetValor();
  *ok = c.LastError().isEmpty();
  return v.trimmed().toInt();
}

// Users may not change their own super right or clear their own password here unless they are the
// default user. Say user 7 is connected, super but not default: on key 7 both controls are off,
// while on key 12 in edit state both are on. Disabling chkSuperUsuario also matters to the save,
// which writes that right only while the box is enabled.
void TfrmCadUsuarios::AplicaRegrasDaChave() {
  const TUserInfo conectado = GetUserInfo();
  const bool proprio = ZQDBEdtBtn1->Value().toInt() == conectado.Codigo;
  chkSuperUsuario->setEnabled(!proprio || conectado.UsuarioPadrao);
  const bool podeLimpar = proprio ? conectado.UsuarioPadrao : conectado.SuperUsuario || conectado.UsuarioPadrao;
  BitBtnLimparSenha->setEnabled(ZQDataSet1->State() == TDataSetState::dsEdit && podeLimpar);
}

// The inherited handler runs first, so the rules are applied to the key and dataset state it
// leaves behind.
void TfrmCadUsuarios::ZQDBEdtBtn1Exit() {
  TfrmModeloCadastro::ZQDBEdtBtn1Exit();
  AplicaRegrasDaChave();
}

// The remembered values are reset along with the boxes; otherwise the next save would compare
// against the previous user's rights or carry over that user's other systems.
void TfrmCadUsuarios::LimpaCaixas() {
  for (QCheckBox* c : chkSistemas) c->setChecked(false);
  chkSuperUsuario->setChecked(false);
  FSistemasLidos.clear();
  FOutrosSistemas.clear();
  FSuperLido = false;
}

// The result follows the order of Sistemas(), not the order of clicking, so two results can be
// compared directly with !=.
QList<int> TfrmCadUsuarios::SistemasMarcados() const {
  QList<int> marcados;
  for (int i = 0; i < chkSistemas.size(); ++i)
    if (chkSistemas[i]->isChecked()) marcados << Sistemas()[i];
  return marcados;
}

void TfrmCadUsuarios::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  LimpaCaixas();
  bool ok = false;
  const int padrao = UsuarioPadraoZQ(&ok);
  chkUsuarioPadrao->setChecked(false);
  // The default user can be chosen only here, and only if the setting was read and holds none. A
  // failed read keeps the box hidden instead of passing for "none".
  chkUsuarioPadrao->setVisible(ok && padrao == 0);
  ds.FieldByName(QStringLiteral("DT_ACESSO"))->SetAsDateTime(QDateTime::currentDateTime());
  ds.FieldByName(QStringLiteral("FL_USUARIO_ACESSA_SISTEMA"))->SetAsString(QStringLiteral("T"));
  AplicaRegrasDaChave();
}

// Clears what the previous record left, turns away the default user, and then loads the boxes and
// the values the save will compare them with.
void TfrmCadUsuarios::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  LimpaCaixas();
  chkUsuarioPadrao->hide();
  const int cod = ds.FieldByName(QStringLiteral("COD"))->AsInteger();
  bool ok = false;
  const int padrao = UsuarioPadraoZQ(&ok);
  // An unreadable setting blocks the edit too, because this could then be the default user. With
  // 12 stored, opening 12 is refused and 13 goes on.
  if (!ok || cod == padrao) {
    if (ok)
      zq::MsgInformation(QStringLiteral("Este usuário não pode ser alterado, pois é o usuário padrão da ZQ Dudurudedov, "
                                        "verifique!"),
                         this);
    else
      zq::MsgWarning(NaoFoiPossivelVerificar(QStringLiteral("o usuário padrão"), QStringLiteral("falha na leitura")), this);
    LimpaCadastro();
    // The zero timer lets this handler return before a new record is started, instead of changing
    // the dataset from inside its own edit event. Passing this as context cancels the call if the
    // form is destroyed first.
    QTimer::singleShot(0, this, [this] {
      NovoRegistro();
      FocarCampo(ZQDBEdtBtn1);
    });
    return;
  }
  // The super right is not a column of kSelect, so it is looked up by user code and kept as the
  // base for the comparison on saving.
  FSuperLido = GetUserInfo(cod).SuperUsuario;
  chkSuperUsuario->setChecked(FSuperLido);
  const QList<int> numeros = GetSistemasPermitidos(ds.FieldByName(QStringLiteral("SISTEMA_PERMITIDO"))->AsString());
  for (int i = 0; i < chkSistemas.size(); ++i) chkSistemas[i]->setChecked(numeros.contains(Sistemas()[i]));
  // Taken from the boxes rather than from numeros, so that order and extra systems do not count as
  // a change. A row with "8;1;2;" gives 1 and 8 here, and 2 goes to FOutrosSistemas.
  FSistemasLidos = SistemasMarcados();
  for (const int n : numeros)
    if (!Sistemas().contains(n)) FOutrosSistemas << n;
}

// Runs inside the save started by BitBtn1Click. A failure is stored in FFalhaConfiguracao before
// Abort, because that method shows the message.
void TfrmCadUsuarios::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  FFalhaConfiguracao.clear();
  const bool novo = ds.State() == TDataSetState::dsInsert;
  // The boxes rewrite SISTEMA_PERMITIDO only when the user changed them.
  if (novo || SistemasMarcados() != FSistemasLidos)
    ds.FieldByName(QStringLiteral("SISTEMA_PERMITIDO"))->SetAsString(MontaSistemasPermitidos(SistemasMarcados(), FOutrosSistemas));

  // The configuration values are written in the save's transaction, before the row.
  const QString cod = QString::number(ds.FieldByName(QStringLiteral("COD"))->AsInteger());
  // A new user always gets an explicit T or F when the box is enabled. An existing one is written
  // only if the box differs from FSuperLido, so saving other fields leaves the setting alone.
  if (chkSuperUsuario->isEnabled() && (novo || chkSuperUsuario->isChecked() != FSuperLido)) {
    TConfigSystem super(Connection(), QStringLiteral("USUARIO"), kSuperUsuario, GetSistemaCorrente(), cod);
    if (!super.SetValor(chkSuperUsuario->isChecked() ? QStringLiteral("T") : QStringLiteral("F"))) {
      FFalhaConfiguracao = super.LastError();
      ds.Abort();
      return;
    }
  }
  // Visibility is part of the condition because the box is shown only for a new record while no
  // default user exists.
  if (chkUsuarioPadrao->isVisible() && chkUsuarioPadrao->isChecked()) {
    TConfigSystem padrao(Connection(), QStringLiteral("EMPRESA"), kUsuarioPadrao, 1);
    // Set once: a value another workstation wrote meanwhile is kept.
    if (!padrao.GetValor().trimmed().isEmpty() || !padrao.LastError().isEmpty() || !padrao.SetValor(cod)) {
      // No error text here is taken to mean that a value was already present, which gets its own
      // message. Otherwise the error from reading or writing is kept.
      FFalhaConfiguracao = padrao.LastError().isEmpty() ? QStringLiteral("o usuário padrão já foi definido.")
                                                        : padrao.LastError();
      ds.Abort();
    }
  }
}


bool TfrmCadUsuarios::BitBtn1Click() {
  const TDataSetState st = ZQDataSet1->State();
  // UpdateRecord comes first so the sub-stock test sees what was just typed. A code of 0 counts as
  // not filled in, and the save is not started.
  if ((st == TDataSetState::dsEdit || st == TDataSetState::dsInsert) && UpdateRecord(ZQDataSet1) &&
      ZQDataSet1->FieldByName(QStringLiteral("CODSUBESTOQUE"))->AsInteger() == 0) {
    zq::MsgWarning(QStringLiteral("O subestoque é obrigatório, verifique!"), this);
    FocarCampo(lkpSubestoque);
    return false;
  }
  // The key is read before saving because a successful save empties the form, and the code is
  // still needed below to recognise the connected user.
  const int cod = ZQDBEdtBtn1->Value().toInt();
  FFalhaConfiguracao.clear();
  const bool gravou = TfrmModeloCadastro::BitBtn1Click();
  if (!gravou) {
    // With no stored reason the failure did not come from the configuration values, and nothing
    // further is shown here.
    if (!FFalhaConfiguracao.isEmpty())
      zq::MsgError(QStringLiteral("Não foi possível gravar o usuário:\r\n%1").arg(FFalhaConfiguracao), this);
    return false;
  }
  // The boxes follow the form back to an empty key once the save is committed.
  if (chkUsuarioPadrao->isChecked()) chkUsuarioPadrao->hide();
  // LimpaCaixas does not touch chkUsuarioPadrao, which is why that box is hidden separately above.
  LimpaCaixas();
  lkpSubestoque->ClearResult();
  // The running program reflects a change of the connected user at once.
  if (cod == GetUserConnected()) {
    // Read again after the save so the host receives the stored values. It is handed over only if
    // the user was found valid and a host exists.
    const TUserInfo info = GetUserInfo(cod);
    if (info.Valido() && zq::Host()) zq::Host()->SetzqInfoUserConnected(info);
  }
  return true;
}

// No is the preselected answer, and anything but Yes leaves without touching the database.
void TfrmCadUsuarios::BitBtnLimparSenhaClick() {
  if (zq::MsgBox(QStringLiteral("Tem certeza que deseja limpar a senha deste usuário?\r\nEsta atividade será registrada "
                                "para referências futuras!"),
                 windowTitle(), zq::DlgIcon::Warning, {zq::DlgButton::Yes, zq::DlgButton::No}, zq::DlgButton::No,
                 this) != zq::DlgButton::Yes)
    return;
  const int cod = ZQDataSet1->FieldByName(QStringLiteral("COD"))->AsInteger();
  const QString nome = ZQDataSet1->FieldByName(QStringLiteral("NOME"))->AsString();
  const TUserInfo conectado = GetUserInfo();
  bool ok = false;
  QString erro;
  {
    // The clearing and its audit entry are written together or not at all.
    zq::sql::Transacao t(Connection());
    // The audit entry is attempted only if the password update succeeded, and the commit only if
    // both did.
    ok = ExecQuery(kLimpaSenha, {cod}) &&
         LogEventoDB(Format(QStringLiteral("LIMPEZA DE SENHA DO USUARIO: %d - %s"), {cod, nome}),
                     {Format(QStringLiteral("Computador: %s"), {TZQInfo::GetComputerNameW()}),
                      Format(QStringLiteral("        IP: %s"), {TZQInfo::GetIPAddress()}),
                      Format(QStringLiteral("      Hora: %s"), {FormatDateTime(QStringLiteral("hh:nn"), QDateTime::currentDateTime())}),
                      Format(QStringLiteral("Usuario ZQ: %d - %s"), {conectado.Codigo, conectado.Nome})});
    // The error text is fetched before the transaction object goes out of scope. A failed Commit
    // fills erro itself. The block ends before any message box opens, so no transaction stays open
    // while the user reads it.
    if (!ok) erro = LastError();
    else ok = t.Commit(&erro);
  }
  if (!ok) {
    zq::MsgError(QStringLiteral("Não foi possível limpar a senha:\r\n%1").arg(erro), this);
    return;
  }
  zq::MsgInformation(QStringLiteral("A senha foi excluída com sucesso!"), this);
  // Nothing here changes the dataset state, so the button has to be switched off by hand.
  BitBtnLimparSenha->setEnabled(false);
  FocarCampo(ZQDBEdtBtn1);
}
