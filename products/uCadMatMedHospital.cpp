#include "uCadMatMedHospital.h"

#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"
#include "uSubstituiProdutoReferencia.h"

#include <QDate>
#include <QHeaderView>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP=:CD_PRODUTO_HOSP");
const QString kPesquisa =
    QStringLiteral("SELECT CD_PRODUTO_HOSP, NM_PRODUTO, APRESENTACAO, CD_UNIDADE FROM EST_PRODUTOS_HOSPITAL");
const QString kReferenciados = QStringLiteral(
    "SELECT CODIGO, NOME, CONCENTRACAO, UNIDADE, TIPOBRAS FROM PRODUTOS WHERE CD_PRODUTO_HOSP = :COD_PRO");
// Only active products keep a reference from being deactivated; inactive ones are left out of the
// count.
const QString kAtivosRelacionados = QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CD_PRODUTO_HOSP=%d AND FL_ATIVO='T'");
// Each statement takes the reference's code in its single %d, and the column is named CD_PRODUTO
// in EST_ESTOQUE_MINIMO. A table added here also needs a statement in transfereItensAntesExclusao,
// or its rows would be counted but not moved.
const QStringList kUsos = {QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CD_PRODUTO_HOSP=%d"),
                           QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_CB WHERE CD_PRODUTO_HOSP=%d"),
                           QStringLiteral("SELECT COUNT(*) FROM EST_ESTOQUE_MINIMO WHERE CD_PRODUTO=%d")};
// The reference's shared data, onto its products.
const QString kPropaga = QStringLiteral(
    "UPDATE PRODUTOS SET GRUPO = :GRUPO, CONCENTRACAO = :CONCENTRACAO, UNIDADE = :UNIDADE, TIPOBRAS = :TIPOBRAS, "
    "PADRONIZADO = :PADRONIZADO, FL_CONTROLE_ESPECIAL = :FL_CONTROLE_ESPECIAL, CD_ICE_TIPO_USO = :CD_ICE_TIPO_USO, "
    "QT_ICE_RECIPIENTE = :QT_ICE_RECIPIENTE WHERE CD_PRODUTO_HOSP = :CD_PRODUTO_HOSP");
// The same, read from a stored reference (products moved to it by a replacement).
const QString kPropagaDoBanco = QStringLiteral(
    "UPDATE PRODUTOS P SET "
    "GRUPO = (SELECT H.CD_GRUPO FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "CONCENTRACAO = (SELECT H.APRESENTACAO FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "UNIDADE = (SELECT H.CD_UNIDADE FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "TIPOBRAS = (SELECT H.FL_MAT_MED FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "PADRONIZADO = (SELECT COALESCE(H.FL_PADRONIZADO, 'F') FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "FL_CONTROLE_ESPECIAL = (SELECT COALESCE(H.FL_CONTROLE_ESPECIAL, 'F') FROM EST_PRODUTOS_HOSPITAL H "
    "WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "CD_ICE_TIPO_USO = (SELECT H.CD_ICE_TIPO_USO FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP), "
    "QT_ICE_RECIPIENTE = (SELECT H.QT_ICE_RECIPIENTE FROM EST_PRODUTOS_HOSPITAL H WHERE H.CD_PRODUTO_HOSP = P.CD_PRODUTO_HOSP) "
    "WHERE P.CD_PRODUTO_HOSP = %d");
const QString kTituloExclusao = QStringLiteral("Exclusão de produto de referência!");
const QString kMsgNaoSubstituido = QStringLiteral("O produto não foi substituído, portanto não será possível excluir!");

TZQGridColumn Coluna(const QString& field, const QString& title, int width) {
  TZQGridColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  return c;
}

// Carries the error text from executeBeforeDelete to BitBtn2Click. The hook returns void, so
// throwing is its way to stop the base class's delete.
struct TTransferenciaFalhou {
  QString motivo;
};
}  // namespace

TfrmCadMatMedHospital::TfrmCadMatMedHospital(QWidget* AOwner, int TP_MATMED)
    : TfrmCadastroProdutoBase(AOwner), FTP_MATMED_DEF(TP_MATMED) {
  setWindowTitle(QStringLiteral("Cadastro de Material/Medicamento - Produto de Referência"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("NM_PRODUTO"));
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQDBEdit1->Required = true;
  auto& b = Campos();
  lkpGrupo = b.Lockup(QStringLiteral("CD_GRUPO"), QStringLiteral("Grupo:"),
                      QStringLiteral("SELECT DESCRICAO, ANALITICA FROM ESTGRUPOS WHERE CODGRUPO = :CD_GRUPO"),
                      QStringLiteral("DESCRICAO"), 10);
  lkpGrupo->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpGrupo->SetMessages({QStringLiteral("Grupo não localizado, verifique!"), {},
                         QStringLiteral("Este grupo encontra-se DESATIVADO, verifique!"), {}});
  lkpGrupo->Required = true;
  lkpUnidade = b.Linha().Lockup(QStringLiteral("CD_UNIDADE"), QStringLiteral("Unidade:"),
                                QStringLiteral("SELECT DESCRICAO FROM ESTUNIDADE WHERE SIGLA = :CD_UNIDADE"),
                                QStringLiteral("DESCRICAO"), 6);
  lkpUnidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpUnidade->SetMessages({QStringLiteral("Unidade de medida não localizada, verifique!"), {},
                           QStringLiteral("Esta unidade de medida encontra-se desativada, verifique!"), {}});
  lkpUnidade->Required = true;
  edtApresentacao = b.Linha().Edit(QStringLiteral("APRESENTACAO"), QStringLiteral("Apresentação:"), 0, ecUpperCase);
  edtApresentacao->Required = true;
  cbxTipo = b.Linha().Combo(QStringLiteral("FL_MAT_MED"), QStringLiteral("Tipo do item:"),
                            {QStringLiteral("MATERIAL"), QStringLiteral("MEDICAMENTO")},
                            {QStringLiteral("MAT"), QStringLiteral("MED")}, 16);
  edtDataCadastro = b.Data(QStringLiteral("DT_CADASTRO"), QStringLiteral("Data de cadastro:"));
  chkPadronizado = b.Check(QStringLiteral("FL_PADRONIZADO"), QStringLiteral("Produto padronizado no hospital"));
  chkControleEspecial = b.Linha().Check(QStringLiteral("FL_CONTROLE_ESPECIAL"), QStringLiteral("ICE - Item com Controle Especial"));
  edtQtIceRecipiente = b.Edit(QStringLiteral("QT_ICE_RECIPIENTE"), QStringLiteral("Quantidade no recipiente:"), 12);
  edtQtIceRecipiente->SetDisplayFormat(QStringLiteral("#,0.000"));
  lkpTipoUso = b.Lockup(QStringLiteral("CD_ICE_TIPO_USO"), QStringLiteral("Tipo de uso:"),
                        QStringLiteral("SELECT SG_ICE_TIPO_USO,NM_ICE_TIPO_USO FROM EST_ICE_TIPO_USO WHERE ID=:CD_ICE_TIPO_USO"),
                        QStringLiteral("SG_ICE_TIPO_USO;NM_ICE_TIPO_USO"), 6);
  lkpTipoUso->ActiveRecordField = QStringLiteral("FL_STATUS");
  lkpTipoUso->SetMessages({QStringLiteral("O item informado não foi localizado, verifique!"), QStringLiteral("Item não localizado!"),
                           QStringLiteral("O item informado encontra-se desativado, verifique!"), QStringLiteral("Item Inativo!")});
  connect(chkControleEspecial, &QCheckBox::clicked, this, [this] { controleEspecialClick(); });

  dsReferenciados = new TZQDataSet(this);
  dsReferenciados->SetReadOnly(true);
  dsReferenciados->SetCommandText(kReferenciados);
  grdReferenciados = b.Linha().Grade(dsReferenciados, {Coluna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 8),
                                                       Coluna(QStringLiteral("NOME"), QStringLiteral("Produto"), 30),
                                                       Coluna(QStringLiteral("CONCENTRACAO"), QStringLiteral("Concentracao"), 20),
                                                       Coluna(QStringLiteral("UNIDADE"), QStringLiteral("Unidade"), 6),
                                                       Coluna(QStringLiteral("TIPOBRAS"), QStringLiteral("Tipo"), 5)});
  connect(grdReferenciados->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { SortItensDBGrid(grdReferenciados, grdReferenciados->FieldOf(coluna)); });
  lblReferenciados = new QLabel;
  b.Linha().Add(lblReferenciados);

  auto pesquisa = [this](TZQLockup* l, const QString& sql, const QStringList& campos, const QStringList& titulos,
                         const QString& inicio, const QString& resultado, const QString& ativo) {
    auto* s = new TZQSearch(this);
    s->Setup(sql, campos, titulos, inicio, resultado);
    s->doDisplayOnlyActive = true;
    s->ActiveRecordField = ativo;
    l->SetSearch(s);
  };
  pesquisa(lkpGrupo, QStringLiteral("SELECT DESCRICAO, CODGRUPO FROM ESTGRUPOS WHERE ANALITICA = 'T'"),
           {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO")}, {QStringLiteral("Grupo"), QStringLiteral("Descrição")},
           QStringLiteral("DESCRICAO"), QStringLiteral("CODGRUPO"), QStringLiteral("FL_ATIVO"));
  pesquisa(lkpUnidade, QStringLiteral("SELECT SIGLA, DESCRICAO FROM ESTUNIDADE"),
           {QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO")}, {QStringLiteral("Unidade"), QStringLiteral("Descrição")},
           QStringLiteral("DESCRICAO"), QStringLiteral("SIGLA"), QStringLiteral("FL_ATIVO"));
  pesquisa(lkpTipoUso, QStringLiteral("SELECT ID,SG_ICE_TIPO_USO,NM_ICE_TIPO_USO FROM EST_ICE_TIPO_USO"),
           {QStringLiteral("ID"), QStringLiteral("SG_ICE_TIPO_USO"), QStringLiteral("NM_ICE_TIPO_USO")},
           {QStringLiteral("Código"), QStringLiteral("Sigla/Abreviação"), QStringLiteral("Descrição")},
           QStringLiteral("NM_ICE_TIPO_USO"), QStringLiteral("ID"), QStringLiteral("FL_STATUS"));
  OnExit(lkpGrupo, [this] {
    if (lkpGrupo->Found() &&
        lkpGrupo->GetResultValue(QStringLiteral("ANALITICA")).toString().trimmed().toUpper() == QLatin1String("F")) {
      zq::MsgInformation(QStringLiteral("Este grupo, não é analitico, por favor escolha outro grupo"), this);
      FocarCampo(lkpGrupo);
    }
  });
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("NM_PRODUTO"), QStringLiteral("APRESENTACAO"),
                    QStringLiteral("CD_UNIDADE")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Apresentação"),
                    QStringLiteral("Unidade")},
                   QStringLiteral("NM_PRODUTO"), QStringLiteral("CD_PRODUTO_HOSP"));
  AtualizaGridReferenciados();
}

// Gives 0 when no record is open, which the list of referenced products then uses as its
// parameter.
int TfrmCadMatMedHospital::Codigo() const {
  const TZQField* f = ZQDataSet1->Active() ? ZQDataSet1->FieldByName(QStringLiteral("CD_PRODUTO_HOSP")) : nullptr;
  return f ? f->AsInteger() : 0;
}

// The constant false lets a check show its message, place the focus and refuse in a single return
// statement.
bool TfrmCadMatMedHospital::Recusa(const QString& texto, QWidget* campo) {
  zq::MsgBox(texto, QStringLiteral("Validação de campos!"), zq::DlgIcon::Information, {zq::DlgButton::Ok},
             zq::DlgButton::None, this);
  FocarCampo(campo);
  return false;
}

// The dataset is closed first so that the new parameter takes effect when it opens again. A
// failure is written to the label instead of a dialog, so opening a record is not interrupted by
// it.
void TfrmCadMatMedHospital::AtualizaGridReferenciados() {
  dsReferenciados->Close();
  dsReferenciados->ParamByName(QStringLiteral("COD_PRO"))->SetValue(Codigo());
  QString erro;
  if (!dsReferenciados->Open(&erro)) {
    lblReferenciados->setText(QStringLiteral(" Não foi possível listar os itens referenciados: %1").arg(erro));
    return;
  }
  lblReferenciados->setText(QStringLiteral(" %1 itens referenciados.").arg(dsReferenciados->RecordCount()));
}

// Unchecking only locks the two fields and leaves what was typed in them; ZQDataSet1AntesDeGravar
// empties them when the record is saved.
void TfrmCadMatMedHospital::controleEspecialClick() {
  SetEditsSomenteLeitura({edtQtIceRecipiente, lkpTipoUso}, !chkControleEspecial->isChecked());
}

void TfrmCadMatMedHospital::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1NewRecord(ds);
  // The kind can be chosen only when the constructor did not fix it. With -1 the combo is enabled
  // and starts at "MAT", with 0 it is locked at "MAT", and with 1 it is locked at "MED".
  cbxTipo->setEnabled(FTP_MATMED_DEF < 0);
  ds.FieldByName(QStringLiteral("FL_MAT_MED"))
      ->SetValue(FTP_MATMED_DEF > 0 ? QStringLiteral("MED") : QStringLiteral("MAT"));
  ds.FieldByName(QStringLiteral("FL_PADRONIZADO"))->SetValue(QStringLiteral("T"));
  ds.FieldByName(QStringLiteral("DT_CADASTRO"))->SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
  ds.FieldByName(QStringLiteral("FL_CONTROLE_ESPECIAL"))->SetValue(QStringLiteral("F"));
  LimpaTodosOsLockups();
  // The flag has just been set to "F", so the two fields that depend on it start locked.
  SetEditsSomenteLeitura({edtQtIceRecipiente, lkpTipoUso}, true);
  AtualizaGridReferenciados();
}

void TfrmCadMatMedHospital::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1AfterEdit(ds);
  // Undoes the lock a new record may have left on the combo: the kind of a stored reference can be
  // changed even when the form was opened for one kind.
  cbxTipo->setEnabled(true);
  // Kept so that possoGravarCadastro can tell a date the user changed from one already stored.
  FDataLida = ds.FieldByName(QStringLiteral("DT_CADASTRO"))->AsDate();
  // The last argument means read-only, so anything other than "T" locks both fields, a blank flag
  // included.
  SetEditsSomenteLeitura({edtQtIceRecipiente, lkpTipoUso},
                         ds.FieldByName(QStringLiteral("FL_CONTROLE_ESPECIAL"))->AsString().trimmed() != QLatin1String("T"));
  AtualizaGridReferenciados();
}

bool TfrmCadMatMedHospital::possoGravarCadastro() {
  TZQDataSet& ds = *ZQDataSet1;
  // Only a new reference, or one whose date was changed, is held to the traceability start.
  const QDate inicio = GloGetConfZQMateriais().DtInicioRastreabilidade;
  TZQField* dtCadastro = ds.FieldByName(QStringLiteral("DT_CADASTRO"));
  // Nothing is checked when no start date is configured. With a start of 10 March, a new item
  // dated 9 March is refused and one dated 10 March passes; a stored item dated 9 March also
  // passes as long as its date is not touched.
  if (inicio.isValid() && (RegistroNovo() || dtCadastro->AsDate() != FDataLida) && inicio > dtCadastro->AsDate())
    return Recusa(QStringLiteral("A data inicial do item informada é inválida.\r\n\r\nData de início da rastreabilidade: "
                                 "[ %1 ]\r\n\r\nA data do item não pode ser menor que a data de início da "
                                 "rastreabilidade, verifique!")
                      .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), inicio)),
                  edtDataCadastro);
  // A reference may be inactive only when no active product refers to it.
  if (!chkAtivo->isChecked()) {
    bool ok = false;
    // ok separates a count of 0 from a query that failed; without that test a failure would read
    // as "no products" and let the reference be deactivated.
    const int ativos = ResultValue(kAtivosRelacionados, {Codigo()}, QMetaType::Int, &ok).toInt();
    if (!ok) return Recusa(NaoFoiPossivelVerificar(QStringLiteral("os produtos relacionados"), LastError()), chkAtivo);
    if (ativos > 0)
      return Recusa(QStringLiteral("O item não pode ser desativado pois possui %1 produtos relacionados, verifique!").arg(ativos),
                    chkAtivo);
  }
  if (chkControleEspecial->isChecked()) {
    if (ds.FieldByName(QStringLiteral("CD_ICE_TIPO_USO"))->AsInteger() <= 0)
      return Recusa(QStringLiteral("É necessário informar um TIPO DE USO para itens com controle especial, verifique!"),
                    lkpTipoUso);
    // Written as a negation so that a NaN is refused too, besides zero and negative quantities.
    if (!(ds.FieldByName(QStringLiteral("QT_ICE_RECIPIENTE"))->AsFloat() > 0))
      return Recusa(QStringLiteral("É necessário informar a QUANTIDADE  DO RECIPIENTE para itens com controle especial, verifique!"),
                    edtQtIceRecipiente);
  }
  return true;
}

void TfrmCadMatMedHospital::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  // A reference without special control must not store a type of use or a quantity. As
  // executeAfterSave copies both columns from these same fields, values left behind here would
  // also reach the products. Fields already null are not written again.
  if (ds.FieldByName(QStringLiteral("FL_CONTROLE_ESPECIAL"))->AsString().trimmed() != QLatin1String("T")) {
    for (const char* campo : {"CD_ICE_TIPO_USO", "QT_ICE_RECIPIENTE"})
      if (!ds.FieldByName(QString::fromLatin1(campo))->IsNull()) ds.FieldByName(QString::fromLatin1(campo))->SetValue(QVariant());
  }
  TfrmCadastroProdutoBase::ZQDataSet1AntesDeGravar(ds);
}

// Copies the values from the dataset's fields rather than from the widgets, so it passes on what
// ZQDataSet1AntesDeGravar left there. The column names differ between the tables: APRESENTACAO
// goes to CONCENTRACAO and FL_MAT_MED to TIPOBRAS. kPropaga and kPropagaDoBanco set the same
// columns and have to be changed together.
bool TfrmCadMatMedHospital::executeAfterSave() {
  TZQDataSet& ds = *ZQDataSet1;
  // A null field is passed on as an empty QVariant, so that the products get a null too and not a
  // zero or a blank text.
  auto valor = [&ds](const char* campo) {
    const TZQField* f = ds.FieldByName(QString::fromLatin1(campo));
    return f->IsNull() ? QVariant() : f->Value();
  };
  // Reduces a flag to "T" or "F": a null or blank one reaches the products as "F", in line with
  // the COALESCE in kPropagaDoBanco.
  auto flag = [&ds](const char* campo) {
    return ds.FieldByName(QString::fromLatin1(campo))->AsString().trimmed() == QLatin1String("T") ? QStringLiteral("T")
                                                                                                  : QStringLiteral("F");
  };
  QString erro;
  if (!zq::sql::Executar(Connection(), kPropaga,
                         {{QStringLiteral("GRUPO"), valor("CD_GRUPO")},
                          {QStringLiteral("CONCENTRACAO"), valor("APRESENTACAO")},
                          {QStringLiteral("UNIDADE"), valor("CD_UNIDADE")},
                          {QStringLiteral("TIPOBRAS"), valor("FL_MAT_MED")},
                          {QStringLiteral("PADRONIZADO"), flag("FL_PADRONIZADO")},
                          {QStringLiteral("FL_CONTROLE_ESPECIAL"), flag("FL_CONTROLE_ESPECIAL")},
                          {QStringLiteral("CD_ICE_TIPO_USO"), valor("CD_ICE_TIPO_USO")},
                          {QStringLiteral("QT_ICE_RECIPIENTE"), valor("QT_ICE_RECIPIENTE")},
                          {QStringLiteral("CD_PRODUTO_HOSP"), Codigo()}},
                         &erro))
    return FalhaNaGravacao(
        QStringLiteral("Os produtos que usam esta referência não puderam receber os seus dados: %1").arg(erro));
  return true;
}

// Adds up the counts of kUsos: 3 products, 2 requisition items and 1 minimum stock row give 6. The
// first failure ends it with -1, since a partial sum could be 0 and make a reference in use look
// free.
int TfrmCadMatMedHospital::ContaUsos(int codigo) {
  int total = 0;
  for (const QString& sql : kUsos) {
    bool ok = false;
    total += ResultValue(sql, {codigo}, QMetaType::Int, &ok).toInt();
    if (!ok) return -1;
  }
  return total;
}

int TfrmCadMatMedHospital::EscolheSubstituto(int codigo) { return TfrmSubstituiProdutoReferencia::Executa(this, codigo); }

bool TfrmCadMatMedHospital::possoExcluirCadastro() {
  // A replacement left from an earlier attempt would make executeBeforeDelete move rows the user
  // was not asked about.
  FSubstituto = 0;
  const int usos = ContaUsos(Codigo());
  if (usos < 0) {
    zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("os itens relacionados"), LastError()), this);
    return false;
  }
  // With no uses FSubstituto stays 0, and executeBeforeDelete has nothing to move.
  if (usos < 1) return true;
  // Any answer other than Yes, such as closing the box, refuses the deletion.
  if (zq::MsgBox(QStringLiteral("O produto a ser excluído possui [ %1 ] itens relacionados.\r\n\r\nPara prosseguir com a "
                                "exclusão os itens devem ser transferidos à outro produto.\r\n\r\nDeseja transferir os itens?")
                     .arg(usos),
                 kTituloExclusao, zq::DlgIcon::Question, {zq::DlgButton::Yes, zq::DlgButton::No}, zq::DlgButton::No,
                 this) != zq::DlgButton::Yes)
    return false;
  // Only the choice is made here. The rows are not touched until executeBeforeDelete runs, so a
  // deletion given up before that leaves them as they were.
  FSubstituto = EscolheSubstituto(Codigo());
  if (FSubstituto > 0) return true;
  zq::MsgBox(kMsgNaoSubstituido, kTituloExclusao, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::None, this);
  return false;
}

// The minimum stock rows are deleted, not moved, although ContaUsos counts them; the other two
// tables are pointed at the replacement. The order matters for the last statement, which finds the
// products by their new reference. When 12 is replaced by 40, the products of 12 first receive 40,
// and then the products of 40, old and moved alike, are refreshed from the stored reference 40.
bool TfrmCadMatMedHospital::transfereItensAntesExclusao(int substituto) {
  const int codigo = Codigo();
  return ExecQuery(QStringList{Format(QStringLiteral("DELETE FROM EST_ESTOQUE_MINIMO WHERE CD_PRODUTO=%d"), {codigo}),
                               Format(QStringLiteral("UPDATE EST_REQUISICAO_ITEM_CB SET CD_PRODUTO_HOSP=%d WHERE CD_PRODUTO_HOSP=%d"),
                                      {substituto, codigo}),
                               Format(QStringLiteral("UPDATE PRODUTOS SET CD_PRODUTO_HOSP=%d WHERE CD_PRODUTO_HOSP=%d"),
                                      {substituto, codigo}),
                               Format(kPropagaDoBanco, {substituto})},
                   200);
}

void TfrmCadMatMedHospital::executeBeforeDelete() {
  // The move is attempted only when possoExcluirCadastro recorded a replacement. LastError is read
  // at once, while it still belongs to the failed statement.
  if (FSubstituto > 0 && !transfereItensAntesExclusao(FSubstituto)) throw TTransferenciaFalhou{LastError()};
}

// The base class runs the check, the move and the delete. A refusal comes back as false, while a
// failed move arrives as an exception and is shown with its cause. FSubstituto is cleared on both
// paths.
bool TfrmCadMatMedHospital::BitBtn2Click() {
  try {
    const bool ok = TfrmCadastroProdutoBase::BitBtn2Click();
    FSubstituto = 0;
    return ok;
  } catch (const TTransferenciaFalhou& falha) {
    FSubstituto = 0;
    zq::MsgBox(QStringLiteral("%1\r\n%2").arg(kMsgNaoSubstituido, falha.motivo), kTituloExclusao, zq::DlgIcon::Information,
               {zq::DlgButton::Ok}, zq::DlgButton::None, this);
  }
  // Reached only after a failed move: the reference is still stored, so it is opened again from
  // the key on the form.
  AbreRegistro(ZQDBEdtBtn1->Value().trimmed().toInt());
  return false;
}
