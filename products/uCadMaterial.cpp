/*
 * Builds and runs the registration form for one PRODUTOS row, shared by materials and medicines
 * through the kind held in FTipo. On leaving the key edit, the typed text is taken as a barcode, a
 * product code or the barcode of a new product; the dataset events then fill defaults, or check
 * the kind and load the lookups. Choosing a hospital reference copies its data into the record and
 * locks the copied controls. Saving relies on possoGravarCadastro to check the record,
 * ZQDataSet1AntesDeGravar to normalise it, and executeBeforeSave to keep the code and insert state
 * that executeAfterSave uses.
 */
#include "uCadMaterial.h"

#include "ZQProdutosServices.h"
#include "data/ZQSql.h"
#include "forms/ZQDialogs.h"
#include "registers/uCadFabricante.h"
#include "uCadMatMedHospital.h"

#include <QDate>

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM PRODUTOS WHERE CODIGO = :CODIGO");
// The %d queries get their codes from the argument list given to ResultValue or ResultIsEmpty,
// while those with a colon name take bound parameters.
const QString kTipo = QStringLiteral("SELECT TIPOBRAS FROM PRODUTOS WHERE CODIGO = %d");
const QString kExiste = QStringLiteral("SELECT 1 FROM PRODUTOS WHERE CODIGO = %d");
// ANALITICA is not displayed: grupoExit reads it from the lookup's result, so it has to stay in
// the select list.
const QString kGrupo = QStringLiteral("SELECT DESCRICAO, ANALITICA FROM ESTGRUPOS WHERE CODGRUPO = :GRUPO");
// grupoValido reads this result by position, ANALITICA as 0 and FL_ATIVO as 1, so the order of the
// columns matters.
const QString kGrupoAoGravar = QStringLiteral("SELECT ANALITICA, FL_ATIVO FROM ESTGRUPOS WHERE CODGRUPO = :GRUPO");
const QString kUnidade = QStringLiteral("SELECT DESCRICAO FROM ESTUNIDADE WHERE SIGLA = :UNIDADE");
const QString kFabricante =
    QStringLiteral("SELECT NM_FABRICANTE,CNPJ FROM EST_FABRICANTE WHERE CD_FABRICANTE = :CD_FABRICANTE");
// %1 takes FTipo before the query reaches the lookup, so a material finds references flagged MAT
// and a medicine those flagged MED. The colon parameter is left for the lookup itself.
const QString kProdutoHosp = QStringLiteral(
    "SELECT NM_PRODUTO FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = :CD_PRODUTO_HOSP AND FL_MAT_MED = '%1'");
const QString kTipoUso =
    QStringLiteral("SELECT SG_ICE_TIPO_USO,NM_ICE_TIPO_USO FROM EST_ICE_TIPO_USO WHERE ID=:CD_ICE_TIPO_USO");
const QString kPesquisaUnidade = QStringLiteral("SELECT SIGLA, DESCRICAO FROM ESTUNIDADE");
// The search window lists analytic groups alone, but a code typed into the lookup goes through
// kGrupo, which has no such filter; hence the tests in grupoExit and grupoValido.
const QString kPesquisaGrupo = QStringLiteral("SELECT DESCRICAO, CODGRUPO FROM ESTGRUPOS WHERE ANALITICA = 'T'");
const QString kPesquisaFabricante = QStringLiteral("SELECT CD_FABRICANTE,NM_FABRICANTE,CNPJ FROM EST_FABRICANTE");
const QString kPesquisaProdutoHosp = QStringLiteral(
    "SELECT CD_PRODUTO_HOSP, NM_PRODUTO, APRESENTACAO, CD_UNIDADE FROM EST_PRODUTOS_HOSPITAL WHERE FL_MAT_MED = '%1'");
const QString kMsgBarcodeOutro = QStringLiteral("O código informado ja está cadastrado para outro item, verifique!");
const QString kMsgDigitoGtin = QStringLiteral(
    "O dígito verificador deste código de barras não confere; pode ter sido digitado errado.\r\n\r\n"
    "Deseja mantê-lo assim mesmo?");
}  // namespace

// The public form of the constructor fixes the kind to MAT; the protected one below does the work
// for both kinds.
TfrmCadMaterial::TfrmCadMaterial(QWidget* AOwner, const QString& BARCODE)
    : TfrmCadMaterial(AOwner, BARCODE, QStringLiteral("MAT")) {}

// The kind is stored before montaTela runs, because captions, messages and the reference queries
// are chosen from it. While this constructor runs, a virtual call still reaches this class's
// version, so whatever a derived form overrides for the screen has to be set up again in its own
// constructor.
TfrmCadMaterial::TfrmCadMaterial(QWidget* AOwner, const QString& BARCODE, const QString& tipo)
    : TfrmCadastroProdutoBase(AOwner), FTipo(tipo), FCD_BARCODE(BARCODE.trimmed()) {
  const bool material = tipo == QLatin1String("MAT");
  setWindowTitle(material ? QStringLiteral("Cadastro de materiais") : QStringLiteral("Cadastro de medicamentos"));
  // Both conditions are needed for the refusal: the current system is number 6 and the integration
  // setting, once trimmed, is exactly T.
  if (GetSistemaCorrente() == 6 &&
      GloGetConfigSystemValue(QStringLiteral("EMPRESA"), QStringLiteral("FL_MATERIAIS_INTEGRADO"), QStringLiteral("1"))
              .trimmed() == QLatin1String("T")) {
    zq::MsgWarning(QStringLiteral("O cadastro de %1 somente poderá ser acessado através do ZQ Materiais, verifique!")
                       .arg(material ? QStringLiteral("materiais") : QStringLiteral("medicamentos")),
                   this);
    RecusaAbertura();
  }
  // Read before montaTela, which enables or disables the barcode, manufacturer and reference
  // controls by this flag.
  FCustoReferencia = GetEmpresaInfo().CustoReferencia;
  montaTela();
}

// Declares the table binding first, then lays out the controls in the order they are created, then
// gives the lookups their searches, and last attaches the exit handlers and the enabled state,
// which need the controls to exist already.
void TfrmCadMaterial::montaTela() {
  const bool material = FTipo == QLatin1String("MAT");
  DeclaraCadastro(kSelect, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  ZQDBEdit1->SetLabelCaption(QStringLiteral("Descrição:"));
  ZQDBEdit1->SetCharCase(ecUpperCase);
  ZQDBEdit1->Required = true;
  chkInativos = new QCheckBox(QStringLiteral("Inativos?"));
  Campos().Add(chkInativos, nullptr, -1);

  auto& b = Campos().Linha();
  lkpGrupo = b.Lockup(QStringLiteral("GRUPO"), QStringLiteral("Grupo:"), kGrupo, QStringLiteral("DESCRICAO"), 10);
  // The column that marks a row as active differs by table: FL_ATIVO for groups and units,
  // FL_STATUS for manufacturers, hospital products and use types. A wrong name here would make the
  // lookup test a column its table may not have.
  lkpGrupo->ActiveRecordField = QStringLiteral("FL_ATIVO");
  lkpGrupo->SetMessages({QStringLiteral("Grupo não localizado, verifique!"), {},
                         QStringLiteral("Este grupo encontra-se DESATIVADO, verifique!"), {}});
  lkpUnidade = b.Lockup(QStringLiteral("UNIDADE"), QStringLiteral("Unidade:"), kUnidade, QStringLiteral("DESCRICAO"), 6);
  lkpUnidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
  if (material) {
    lkpUnidade->SetMessages({QStringLiteral("Unidade de medida não localizada, verifique!"), {},
                             QStringLiteral("Esta unidade de medida encontra-se desativada, verifique!"), {}});
  } else {
    lkpUnidade->SetMessages({QStringLiteral("Unidade não localizada, verifique!"), {},
                             QStringLiteral("Esta unidade de medida encontra-se DESATIVADA, verifique!"), {}});
  }
  lkpUnidade->setMaxLength(6);
  edtApresentacao = b.Linha().Edit(QStringLiteral("CONCENTRACAO"),
                                   material ? QStringLiteral("Apresentação:") : QStringLiteral("Concentração:"), 0,
                                   ecUpperCase);
  edtDataCadastro = b.Data(QStringLiteral("DT_CADASTRO"), QStringLiteral("Data de cadastro:"));
  chkPadronizado = b.Check(QStringLiteral("PADRONIZADO"), material ? QStringLiteral("Produto padronizado no hospital")
                                                                   : QStringLiteral("Medicamento padronizado"));
  lkpFabricante = b.Linha().Lockup(QStringLiteral("CD_FABRICANTE"), QStringLiteral("Fabricante:"), kFabricante,
                                   QStringLiteral("NM_FABRICANTE;CNPJ"));
  lkpFabricante->ActiveRecordField = QStringLiteral("FL_STATUS");
  lkpFabricante->SetMessages({QStringLiteral("Fabricante não localizado, verifique!"), QStringLiteral("Registro não localizado!"),
                              QStringLiteral("O registro informado encontra-se desativado, verifique!"),
                              QStringLiteral("Registro inativo.")});
  lkpFabricante->OnButtonEditClick = [this] { fabricanteEditClick(); };
  edtBarcode = b.EditBotao(QStringLiteral("CD_BARCODE"), QStringLiteral("Código de barras:"), 20);
  edtBarcode->FieldNullCallButton = false;
  edtBarcode->OnButtonClick = [this] { barcodeButtonClick(); };
  // The kind is put into the query once, when the screen is built, which is enough because FTipo
  // does not change after construction.
  lkpProdutoHosp = b.Linha().Lockup(QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("Produto de referência no Hospital:"),
                                    kProdutoHosp.arg(FTipo), QStringLiteral("NM_PRODUTO"));
  lkpProdutoHosp->ActiveRecordField = QStringLiteral("FL_STATUS");
  lkpProdutoHosp->SetMessages({QStringLiteral("O item informado não foi localizado, verifique!"),
                               QStringLiteral("Item não localizado!"),
                               QStringLiteral("Este item encontra-se DESATIVADO, verifique!"), {}, zq::DlgIcon::Question});
  lkpProdutoHosp->OnButtonEditClick = [this] { produtoHospEditClick(); };
  chkControleEspecial = b.Linha().Check(QStringLiteral("FL_CONTROLE_ESPECIAL"), QStringLiteral("ICE - Item com Controle Especial"));
  edtQtIceRecipiente = b.Edit(QStringLiteral("QT_ICE_RECIPIENTE"), QStringLiteral("Quantidade no recipiente:"), 12);
  edtQtIceRecipiente->SetDisplayFormat(QStringLiteral("#,0.000"));
  lkpTipoUso = b.Lockup(QStringLiteral("CD_ICE_TIPO_USO"), QStringLiteral("Tipo de uso:"), kTipoUso,
                        QStringLiteral("SG_ICE_TIPO_USO;NM_ICE_TIPO_USO"), 6);
  lkpTipoUso->ActiveRecordField = QStringLiteral("FL_STATUS");
  // Room for a manufacturer's name with its CNPJ, and for a use type, whole.
  lkpFabricante->Display()->setMinimumWidth(lkpFabricante->fontMetrics().averageCharWidth() * 60);
  lkpTipoUso->Display()->setMinimumWidth(lkpTipoUso->fontMetrics().averageCharWidth() * 28);
  // Written by the reference product form for every product of the reference.
  chkControleEspecial->setEnabled(false);
  SetEditsSomenteLeitura({edtQtIceRecipiente, lkpTipoUso});
  mmoObservacao = b.Linha().Memo(QStringLiteral("OBSERVACAO"), QStringLiteral("Observações:"), 3);
  mmoObservacao->EnterMovesFocus = true;

  // Called during construction, this uses the material query and its four columns even when a
  // medicine form is being built; that form calls Setup again with its own.
  ZQSearch1->Setup(SqlPesquisaProdutos(),
                   {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"), QStringLiteral("CONCENTRACAO")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição do produto"), QStringLiteral("Unidade"),
                    QStringLiteral("Apresentação")},
                   QStringLiteral("NOME"), QStringLiteral("CODIGO"));
  // Runs at each search, so the current state of the check box counts and SqlPesquisaProdutos
  // resolves to the derived form's query. The condition is appended with AND, so that query must
  // end inside a WHERE clause and expose FL_ATIVO at its outer level.
  ZQSearch1->OnBeforeSearch = [this](TZQSearch& s) {
    s.SetSqlOfSearch(chkInativos->isChecked() ? SqlPesquisaProdutos()
                                              : QStringLiteral("%1 AND FL_ATIVO = 'T'").arg(SqlPesquisaProdutos()));
  };
  // Creates a search with the form as its owner, limits it to active rows through the given
  // column, and attaches it to the lookup. The argument named resultado is the column whose value
  // identifies the chosen row, such as SIGLA for a unit.
  auto pesquisa = [this](TZQLockup* l, const QString& sql, const QStringList& campos, const QStringList& titulos,
                         const QString& inicio, const QString& resultado, const QString& ativo) {
    auto* s = new TZQSearch(this);
    s->Setup(sql, campos, titulos, inicio, resultado);
    s->doDisplayOnlyActive = true;
    s->ActiveRecordField = ativo;
    l->SetSearch(s);
    return s;
  };
  srchUnidade = pesquisa(lkpUnidade, kPesquisaUnidade, {QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO")},
                         {QStringLiteral("Unidade"), QStringLiteral("Descrição")}, QStringLiteral("DESCRICAO"),
                         QStringLiteral("SIGLA"), QStringLiteral("FL_ATIVO"));
  srchGrupo = pesquisa(lkpGrupo, kPesquisaGrupo, {QStringLiteral("CODGRUPO"), QStringLiteral("DESCRICAO")},
                       {QStringLiteral("Grupo"), QStringLiteral("Descrição")}, QStringLiteral("DESCRICAO"),
                       QStringLiteral("CODGRUPO"), QStringLiteral("FL_ATIVO"));
  srchFabricante = pesquisa(lkpFabricante, kPesquisaFabricante,
                            {QStringLiteral("CD_FABRICANTE"), QStringLiteral("NM_FABRICANTE"), QStringLiteral("CNPJ")},
                            {QStringLiteral("Código"), QStringLiteral("Fabricante"), QStringLiteral("CNPJ")},
                            QStringLiteral("NM_FABRICANTE"), QStringLiteral("CD_FABRICANTE"), QStringLiteral("FL_STATUS"));
  srchProdutoHosp = pesquisa(lkpProdutoHosp, kPesquisaProdutoHosp.arg(FTipo),
                             {QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("NM_PRODUTO"), QStringLiteral("APRESENTACAO"),
                              QStringLiteral("CD_UNIDADE")},
                             {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Apresentação"),
                              QStringLiteral("Unidade")},
                             QStringLiteral("NM_PRODUTO"), QStringLiteral("CD_PRODUTO_HOSP"), QStringLiteral("FL_STATUS"));

  OnExit(lkpGrupo, [this] { grupoExit(); });
  // Leaving the reference with a product found copies its data again and locks the copied
  // controls. Without a match the handler stops at once, so the values already in the record are
  // kept.
  OnExit(lkpProdutoHosp, [this] {
    if (!lkpProdutoHosp->Found()) return;
    LoadDataOfItem();
    DisableControlsOfItem(true);
  });
  OnExit(edtBarcode, [this] { barcodeExit(); });
  // The reference-bound controls are only for a hospital that keeps costs by reference.
  for (QWidget* w : QList<QWidget*>{edtBarcode, lkpFabricante, lkpProdutoHosp}) w->setEnabled(FCustoReferencia);
}

// An override must keep the trailing WHERE, since the search handler in montaTela adds its
// active-row condition straight after this text.
QString TfrmCadMaterial::SqlPesquisaProdutos() const {
  return QStringLiteral("SELECT CODIGO, NOME, UNIDADE, CONCENTRACAO FROM PRODUTOS WHERE TIPOBRAS = 'MAT'");
}

// Gives 0 when the dataset is closed or has no such field, so callers can use it without testing
// the dataset's state first.
int TfrmCadMaterial::Codigo() const {
  const TZQField* f = ZQDataSet1->Active() ? ZQDataSet1->FieldByName(QStringLiteral("CODIGO")) : nullptr;
  return f ? f->AsInteger() : 0;
}

// The result is false in all cases, which lets a check show its message, move the focus and refuse
// in a single return statement.
bool TfrmCadMaterial::Recusa(const QString& texto, const QString& titulo, QWidget* campo) {
  zq::MsgBox(texto, titulo, zq::DlgIcon::Information, {zq::DlgButton::Ok}, zq::DlgButton::None, this);
  FocarCampo(campo);
  return false;
}

// False alone does not tell a product of the other kind from a query that failed, so the caller
// has to look at ok as well, as ZQDataSet1AfterEdit does.
bool TfrmCadMaterial::isTipo(int codigo, bool* ok) {
  return ResultValue(kTipo, {codigo}, QMetaType::QString, ok).toString().trimmed() == FTipo;
}

TPosicaoProduto TfrmCadMaterial::GetPosicaoProdutoSubEstoque(int produto, bool* ok) {
  return zq::produtos::GetPosicaoProdutoSubEstoque(*this, produto, ok);
}

// Tries the text as a barcode first, then as a product code, and otherwise starts a new product
// with it. What is left for the base is the opening by code, so a barcode that was found is first
// replaced by its product's code.
void TfrmCadMaterial::ZQDBEdtBtn1Exit() {
  // When the focus has moved to a check box, such as the one for inactive products, the key is
  // left alone and nothing is opened.
  if (qobject_cast<QCheckBox*>(ActiveControl())) return;
  // A barcode typed or scanned into the key opens the product that carries it; the key of
  // the product open here, left as it was, is that product's.
  const QString texto = ZQDBEdtBtn1->Value().trimmed();
  const TDataSetState estado = ZQDataSet1->State();
  // True when a record is being edited or inserted and the key still shows its code. Without this
  // test, an open product with a code of eight or more digits would be looked up as a barcode each
  // time the key is left.
  const bool aberto = (estado == TDataSetState::dsEdit || estado == TDataSetState::dsInsert) &&
                      texto == ZQDataSet1->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  // Shorter text goes straight to the base as a code: 1234567 has seven characters and skips the
  // lookup, while 12345678 has eight and is tried as a barcode first.
  if (texto.size() >= 8 && !aberto) {
    int produto = 0;
    const TZQVerificacao r = zq::produtos::EstProdutoPorBarCode(*this, texto, &produto);
    // A failed lookup stops here with the focus back on the key. Going on would treat a barcode
    // that may well be stored as a new one.
    if (r.Falhou()) {
      zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o código de barras"), r.Motivo()), this);
      FocarCampo(ZQDBEdtBtn1);
      return;
    }
    if (r.ComLinhas()) {
      // The edit now holds the code of the product found, and the base call at the end opens it as
      // if that code had been typed.
      ZQDBEdtBtn1->setText(QString::number(produto));
    } else if (!CodigoDeProduto(texto)) {
      // A barcode no product carries: a new product is registered with it.
      ComBarcode(texto);
      return;
    }
  }
  TfrmCadastroProdutoBase::ZQDBEdtBtn1Exit();
}

// Tells a product code from a barcode by form and then by a query. For example, 1234567890128 does
// not fit in an int, so toInt fails and the text cannot be a code; 12345678 does fit, and is a
// code if PRODUTOS has that row.
bool TfrmCadMaterial::CodigoDeProduto(const QString& texto) {
  // A key is written without leading zeros; a barcode may start with them (UPC-E, EAN-8).
  if (texto.startsWith(QLatin1Char('0'))) return false;
  bool numero = false;
  const int codigo = texto.toInt(&numero);
  if (!numero || codigo <= 0) return false;
  // When it cannot be told, the text is taken as a key, as the base takes any number.
  return !ResultIsEmpty(kExiste, {codigo}).SemLinhas();
}

void TfrmCadMaterial::ComBarcode(const QString& barcode) {
  // Puts the record's own code back into the key edit, so the barcode does not remain there as if
  // it were a code, whether or not a new record is started.
  ZQDBEdtBtn1->LoadFromField();
  if (!NovoRegistro()) return;
  // Set after NovoRegistro, because ZQDataSet1NewRecord may put the constructor's barcode in the
  // same field and also resets FBarcodeAceito; earlier assignments would be lost.
  ZQDataSet1->FieldByName(QStringLiteral("CD_BARCODE"))->SetValue(barcode);
  edtBarcode->LoadFromField();
  // Counts as accepted, so barcodeExit does not ask about the check digit of a code that was
  // entered through the key.
  FBarcodeAceito = barcode;
}

// The base fills its own defaults first, then the kind, flags and date are set. TIPOBRAS matters
// most: the searches and isTipo find the product by it.
void TfrmCadMaterial::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("TIPOBRAS"))->SetValue(FTipo);
  ds.FieldByName(QStringLiteral("PADRONIZADO"))->SetValue(QStringLiteral("T"));
  ds.FieldByName(QStringLiteral("FL_CONTROLE_ESPECIAL"))->SetValue(QStringLiteral("F"));
  ds.FieldByName(QStringLiteral("DT_CADASTRO"))->SetValue(QDate::currentDate());
  if (!FCD_BARCODE.isEmpty()) ds.FieldByName(QStringLiteral("CD_BARCODE"))->SetValue(FCD_BARCODE);
  LimpaTodosOsLockups();
  // Empty when the form was opened without a barcode, so the first one typed has its check digit
  // tested.
  FBarcodeAceito = FCD_BARCODE;
  // The product shown before may have had a reference and left these controls locked; a new one
  // starts with them open.
  DisableControlsOfItem(false);
  // The registration date can be typed while the product is new; ZQDataSet1AfterEdit makes it
  // read-only for a stored one.
  UnSetEditSomenteLeitura(edtDataCadastro);
}

// The kind is checked before anything is loaded. On a refusal the record is cleared, and an
// override that goes on after calling this method has to test the dataset's state, since the
// return here ends this method alone.
void TfrmCadMaterial::ZQDataSet1AfterEdit(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1AfterEdit(ds);
  bool ok = false;
  const bool doTipo = isTipo(ds.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), &ok);
  if (!ok || !doTipo) {
    // A product of the other kind is not edited here: its own form keeps its own columns.
    zq::MsgInformation(ok ? QStringLiteral("O este código de produto não refere-se a um %1, verifique!").arg(NomeDoTipo())
                          : NaoFoiPossivelVerificar(QStringLiteral("o tipo do produto"), LastError()),
                       this);
    LimpaCadastro();
    FocarCampo(ZQDBEdtBtn1);
    return;
  }
  ProcuraRegistrosLockups();
  // The barcode already stored is not questioned again; the check-digit question comes up once a
  // different one is entered.
  FBarcodeAceito = ds.FieldByName(QStringLiteral("CD_BARCODE"))->AsString().trimmed();
  SetEditSomenteLeitura(edtDataCadastro);
  // A product with a reference takes these values from it, so they open locked; with no reference,
  // where the code is 0 or less, they can be edited.
  DisableControlsOfItem(ds.FieldByName(QStringLiteral("CD_PRODUTO_HOSP"))->AsInteger() > 0);
}

// Overwrites group, unit, presentation and standardised flag in the record with those of the
// reference. Text that is not a number becomes 0, and when the query fails or returns code 0 the
// record is left as it was.
void TfrmCadMaterial::LoadDataOfItem() {
  bool ok = false;
  const TEstInfoProdutosHospital info =
      zq::produtos::EstGetDadosProdutoHospital(*this, lkpProdutoHosp->text().trimmed().toInt(), &ok);
  if (!ok || info.Codigo == 0) return;
  ZQDataSet1->FieldByName(QStringLiteral("GRUPO"))->SetValue(info.CdGrupo);
  ZQDataSet1->FieldByName(QStringLiteral("UNIDADE"))->SetValue(info.Unidade);
  ZQDataSet1->FieldByName(QStringLiteral("CONCENTRACAO"))->SetValue(info.Apresentacao);
  ZQDataSet1->FieldByName(QStringLiteral("PADRONIZADO"))->SetValue(info.Padronizado ? QStringLiteral("T") : QStringLiteral("F"));
  // The values went into the dataset, so the controls have to be reloaded by hand. This comes
  // before the two calls below, because the derived form's GrupoEscolhido reads the group from the
  // control's text.
  for (QWidget* w : QList<QWidget*>{lkpGrupo, lkpUnidade, edtApresentacao, chkPadronizado})
    if (auto* c = dynamic_cast<TZQDataControl*>(w)) c->LoadFromField();
  ProcuraRegistrosLockups();
  // The group was set by code, without passing through grupoExit, so the derived form is told
  // about the change here.
  GrupoEscolhido();
}

// The edits become read-only, whereas the check box is disabled, so it has to be enabled again by
// the same call with false.
void TfrmCadMaterial::DisableControlsOfItem(bool somenteLeitura) {
  SetEditsSomenteLeitura({lkpGrupo, lkpUnidade, edtApresentacao}, somenteLeitura);
  chkPadronizado->setEnabled(!somenteLeitura);
}

// Reads the group again from the database at saving time, because leaving the control shows a
// message but does not prevent the save. The first test that fails gives the message: query error,
// missing row, inactive, not analytic. An empty group passes and is stored as null.
bool TfrmCadMaterial::grupoValido() {
  const QString grupo = lkpGrupo->text().trimmed();
  if (grupo.isEmpty()) return true;
  zq::sql::Linhas l;
  QString erro, msg;
  if (!zq::sql::Selecionar(Connection(), kGrupoAoGravar, {{QStringLiteral("GRUPO"), grupo}}, &l, &erro))
    msg = NaoFoiPossivelVerificar(QStringLiteral("o grupo"), erro);
  else if (l.rows.isEmpty()) msg = QStringLiteral("Grupo não localizado, verifique!");
  else if (l.rows[0].value(1).toString().trimmed() != QLatin1String("T"))
    msg = QStringLiteral("Este grupo encontra-se DESATIVADO, verifique!");
  else if (l.rows[0].value(0).toString().trimmed().toUpper() != QLatin1String("T"))
    msg = QStringLiteral("Este grupo, não é analitico, por favor escolha outro grupo");
  if (msg.isEmpty()) return true;
  zq::MsgInformation(msg, this);
  FocarCampo(lkpGrupo);
  return false;
}

// A group marked F brings a message and takes the focus back, but the text stays. GrupoEscolhido
// is called in either case, so the derived form follows whatever group is now in the control.
void TfrmCadMaterial::grupoExit() {
  if (lkpGrupo->Found() &&
      lkpGrupo->GetResultValue(QStringLiteral("ANALITICA")).toString().trimmed().toUpper() == QLatin1String("F")) {
    zq::MsgInformation(QStringLiteral("Este grupo, não é analitico, por favor escolha outro grupo"), this);
    FocarCampo(lkpGrupo);
  }
  GrupoEscolhido();
}

void TfrmCadMaterial::barcodeButtonClick() {
  const QString codigo = zq::produtos::EstGeraCodeBarTemp(*this, Codigo());
  // An empty string is the sign of failure, with the reason in LastError; the barcode already in
  // the edit is then left untouched.
  if (codigo.isEmpty()) {
    zq::MsgInformation(QStringLiteral("Não foi possível gerar o código de barras: %1").arg(LastError()), this);
    return;
  }
  edtBarcode->SetValue(codigo);
  QString erro;
  // Writes the generated code to the record at once, since possoGravarCadastro reads the barcode
  // from the dataset and not from the edit.
  edtBarcode->UpdateRecord(&erro);
}

// An empty barcode is accepted here; possoGravarCadastro requires one when costs are kept by
// reference. Otherwise the code must belong to no other product, and then its check digit is
// looked at.
void TfrmCadMaterial::barcodeExit() {
  const QString barcode = edtBarcode->Value().trimmed();
  if (barcode.isEmpty()) return;
  const TZQVerificacao r = zq::produtos::EstBarCodeFabExiste(*this, Codigo(), barcode);
  // SemLinhas is the one outcome that lets the barcode through, so a query that failed refuses it
  // just as a duplicate does, with its own message.
  if (!r.SemLinhas()) {
    Recusa(r.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o código de barras"), r.Motivo()) : kMsgBarcodeOutro,
           QStringLiteral("Código de barras."), edtBarcode);
    return;
  }
  // A mistyped GTIN is the common fault: asked once for each new barcode.
  if (barcode == FBarcodeAceito || !zq::produtos::GtinComDigitoErrado(barcode)) return;
  // A yes is remembered for this exact text. For example, 1234567890128 has the right final digit
  // and is not asked about; with a final 7 it is, and after a yes it passes until another barcode
  // replaces it.
  if (zq::MsgConfirmation(kMsgDigitoGtin, zq::DlgButton::No, this)) FBarcodeAceito = barcode;
  else FocarCampo(edtBarcode);
}

// A number above zero opens that manufacturer for change. Empty or non-numeric text converts to 0
// and opens a new one.
void TfrmCadMaterial::fabricanteEditClick() {
  const int codigo = lkpFabricante->text().trimmed().toInt();
  TfrmModeloCadastro::Create<TfrmCadFabricante>(this, true, codigo, codigo > 0 ? toAlteracao : toNovo, lkpFabricante);
}

void TfrmCadMaterial::produtoHospEditClick() {
  const int codigo = lkpProdutoHosp->text().trimmed().toInt();
  TfrmModeloCadastro::Create<TfrmCadMatMedHospital>(this, true, codigo, codigo > 0 ? toAlteracao : toNovo,
                                                    lkpProdutoHosp, FTipo == QLatin1String("MAT") ? 0 : 1);
  // The reference may have been changed in its own form even if its code is the same, so its data
  // is copied again whenever the lookup has a match.
  if (lkpProdutoHosp->Found()) {
    LoadDataOfItem();
    DisableControlsOfItem(true);
  }
}

// Runs the checks in order and stops at the first that fails, leaving the focus on the control to
// correct. The cheap field test comes before those that query the database, and ChecaCamposDoTipo
// gives the derived form its turn before the reference checks.
bool TfrmCadMaterial::possoGravarCadastro() {
  TZQDataSet& ds = *ZQDataSet1;
  if (ds.FieldByName(QStringLiteral("CONCENTRACAO"))->AsString().trimmed().isEmpty())
    return Recusa(FTipo == QLatin1String("MAT") ? QStringLiteral("É necessário informar a apresentação, verifique!")
                                                : QStringLiteral("É necessário informar a concentração, verifique!"),
                  QStringLiteral("Campos obrigatórios!"), edtApresentacao);
  if (!grupoValido()) return false;
  if (!ChecaCamposDoTipo()) return false;
  if (FCustoReferencia) {
    if (ds.FieldByName(QStringLiteral("CD_FABRICANTE"))->AsInteger() <= 0)
      return Recusa(QStringLiteral("Fabricante não informado, verifique!"), QStringLiteral("Dados obrigatórios!"),
                    lkpFabricante);
    if (ds.FieldByName(QStringLiteral("CD_BARCODE"))->AsString().trimmed().isEmpty())
      return Recusa(QStringLiteral("Código de barras não informado, verifique!"), QStringLiteral("Dados obrigatórios!"),
                    edtBarcode);
    if (ds.FieldByName(QStringLiteral("CD_PRODUTO_HOSP"))->AsInteger() <= 0)
      return Recusa(QStringLiteral("Produto de referência no Hospital não informado, verifique!"),
                    QStringLiteral("Dados obrigatórios!"), lkpProdutoHosp);
  }
  // A barcode given by the constructor or the button never went through the edit's exit.
  const QString barcode = ds.FieldByName(QStringLiteral("CD_BARCODE"))->AsString().trimmed();
  if (!barcode.isEmpty()) {
    const TZQVerificacao r = zq::produtos::EstBarCodeFabExiste(*this, Codigo(), barcode);
    if (!r.SemLinhas())
      return Recusa(r.Falhou() ? NaoFoiPossivelVerificar(QStringLiteral("o código de barras"), r.Motivo()) : kMsgBarcodeOutro,
                    QStringLiteral("Código de barras."), edtBarcode);
  }
  // Today's date passes and tomorrow's is refused.
  if (ds.FieldByName(QStringLiteral("DT_CADASTRO"))->AsDate() > QDate::currentDate())
    return Recusa(QStringLiteral("A data do cadastro deve ser menor ou igual a data de hoje, verifique!"),
                  QStringLiteral("Campos obrigatórios!"), edtDataCadastro);
  if (!chkAtivo->isChecked()) {
    // Only the quantity counts here, and it is read without walking the month's items.
    bool ok = false;
    const double quantidade = zq::produtos::EstQuantidadeEmEstoque(*this, Codigo(), &ok);
    // Tested before the quantity is used: if the stock could not be read, the product is not
    // deactivated on the strength of an unknown number.
    if (!ok) {
      zq::MsgInformation(NaoFoiPossivelVerificar(QStringLiteral("o estoque do produto"), LastError()), this);
      FocarCampo(chkAtivo);
      return false;
    }
    // Any positive amount blocks the deactivation, fractions included: 0.5 is refused and shown
    // with two decimals. Zero or a negative balance lets it go on.
    if (quantidade > 0) {
      zq::MsgWarning(QStringLiteral("Este %1 não pode ser desativado pois possui %2 unidade(s) em estoque, verifique!")
                         .arg(FTipo == QLatin1String("MAT") ? QStringLiteral("material") : QStringLiteral("medicamento"),
                              FormatFloat(QStringLiteral("#,0.00"), quantidade)),
                     this);
      FocarCampo(chkAtivo);
      return false;
    }
  }
  return true;
}

void TfrmCadMaterial::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmCadastroProdutoBase::ZQDataSet1AntesDeGravar(ds);
  // Turns a field with blanks alone into null and leaves a null field untouched, so the record is
  // not marked with a change that is none.
  auto nuloSeVazio = [&ds](const char* campo) {
    TZQField* f = ds.FieldByName(QString::fromLatin1(campo));
    if (!f->IsNull() && f->AsString().trimmed().isEmpty()) f->SetValue(QVariant());
  };
  // A material has no use for these two columns, so whatever they hold is removed; a medicine
  // keeps its values, and blanks become null.
  if (FTipo == QLatin1String("MAT")) {
    for (const char* campo : {"CONTROLADO_PORTARIA", "CODDCB"})
      if (!ds.FieldByName(QString::fromLatin1(campo))->IsNull()) ds.FieldByName(QString::fromLatin1(campo))->SetValue(QVariant());
  } else {
    nuloSeVazio("CONTROLADO_PORTARIA");
    nuloSeVazio("CODDCB");
  }
  nuloSeVazio("GRUPO");
  nuloSeVazio("UNIDADE");
  // A new product's sale-price defaults; the prices of a stored product are the inventory
  // engine's and stay as they are.
  if (RegistroNovo()) {
    TZQField* preco = ds.FieldByName(QStringLiteral("PRECO_VENDA"));
    // A zero price counts as not given: both null and 0 become 1, while a price such as 3.50
    // stays.
    if (preco->IsNull() || preco->AsFloat() == 0) preco->SetValue(1.0);
    TZQField* metodo = ds.FieldByName(QStringLiteral("METODO_CALCULO"));
    if (metodo->AsString().trimmed().isEmpty()) metodo->SetValue(QStringLiteral("0"));
    TZQField* percentual = ds.FieldByName(QStringLiteral("PERCENTUAL_VENDA"));
    if (percentual->AsFloat() == 0) percentual->SetValue(1.0);
  }
  TZQField* barcode = ds.FieldByName(QStringLiteral("CD_BARCODE"));
  if (barcode->AsString().trimmed().isEmpty()) {
    if (!barcode->IsNull()) barcode->SetValue(QVariant());
  } else {
    // Copied while the record is still at hand, so CODEBAR() can return it after the save.
    FCODEBAR = barcode->AsString().trimmed();
  }
}

// Code and insert state are taken before the write, because a record that has been written may no
// longer count as new when executeAfterSave asks.
void TfrmCadMaterial::executeBeforeSave() {
  FpriorCode = Codigo();
  FdatasetWasInsert = RegistroNovo();
}

bool TfrmCadMaterial::executeAfterSave() {
  // The tests run from left to right, so the sale prices are adjusted just for a product inserted
  // now and with costs kept by reference. A changed product passes without the call.
  if (FdatasetWasInsert && FCustoReferencia && !zq::produtos::EstAjustaValorVendaProdutoDefault(*this, FpriorCode))
    return FalhaNaGravacao(QStringLiteral("Os preços de venda do produto: %1").arg(LastError()));
  return true;
}
