/*
 * Sets up the parameter screen and keeps it to the system that is running. The constructor filters
 * the search by that system and turns away users who are not super users; ZQDataSet1AfterEdit
 * rejects a record of another system, and ZQDataSet1AntesDeGravar stamps the running system on
 * what is saved.
 */
#include "uCadParametroSistema.h"

#include "forms/ZQDialogs.h"

#include <QTimer>

namespace {
// Does not filter by SISTEMA, so a code can load another system's parameter; ZQDataSet1AfterEdit
// catches that.
const QString kSelect = QStringLiteral("SELECT * FROM PARAMETROS WHERE CD_RESTRICAO = :CD_RESTRICAO");
const QString kPesquisa = QStringLiteral("SELECT CD_RESTRICAO, DESCRICAO FROM PARAMETROS WHERE SISTEMA = :SISTEMA");
}  // namespace

TfrmCadParametroSistema::TfrmCadParametroSistema(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de parâmetros do sistema"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_RESTRICAO"), QStringLiteral("DESCRICAO"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("CD_RESTRICAO"), QStringLiteral("DESCRICAO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")}, QStringLiteral("DESCRICAO"),
                   QStringLiteral("CD_RESTRICAO"));
  ZQSearch1->StartOpened = false;
  ZQSearch1->SetParam(QStringLiteral("SISTEMA"), GetSistemaCorrente());
  if (!GetUserInfo().SuperUsuario) {
    zq::MsgBox(QStringLiteral("Esta tela requer privilégios de super usuário!"), QStringLiteral("Acesso proibido!"),
               zq::DlgIcon::Warning, {zq::DlgButton::Ok}, zq::DlgButton::Ok, this);
    RecusaAbertura();
  }
}

void TfrmCadParametroSistema::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AfterEdit(ds);
  if (ds.FieldByName(QStringLiteral("SISTEMA"))->AsInteger() == GetSistemaCorrente()) return;
  zq::MsgInformation(QStringLiteral("Este parâmetro não é referente ao sistema em execução, verifique!"), this);
  LimpaCadastro();
  // Back on a new row, once the opening of this one is over.
  QTimer::singleShot(0, this, [this] {
    NovoRegistro();
    FocarCampo(ZQDBEdtBtn1);
  });
}

void TfrmCadParametroSistema::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  // Set on each save, so a new parameter gets its system without a field on the screen.
  ds.FieldByName(QStringLiteral("SISTEMA"))->SetAsInteger(GetSistemaCorrente());
}
