/*
 * Shows what is known of one product: its record, prices, active principles, stock, purchases,
 * movements, consumption and entries. The constructor prepares the datasets, still closed, and the
 * widgets that display them. A find in the product lookup ends in ZQLkpCODIGOAfterFind, which sets
 * FProdutoPesquisado and calls Consultar; that method reopens every dataset in FConsultas through
 * BeforeOpenDefault and then has the Mostra methods fill the labels, tree and chart.
 * VisualizarProduto takes the same path for a caller that has already chosen the product, with the
 * top panel locked.
 */
#include "uConsultaDadosProduto.h"

#include "forms/ZQDialogs.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

// Every entry and exit operation of the stock (the return invoices, which take stock out,
// are left out of entries and purchases).
#define ZQ_ENTRADAS "('ETR', 'END', 'EDE', 'EAC', 'ENF', 'EEI', 'EPD', 'EMP')"
// These lists are macros because only plain literals join with their neighbours inside a
// QStringLiteral. Each code in the two lists also has its text in TextoOperacao; a code added here
// without one there is shown as "Operação" plus the bare code.
#define ZQ_SAIDAS "('SPA', 'SPP', 'SCO', 'STR', 'SAC', 'PDV', 'SPV', 'SDE', 'SPE', 'SPD', 'SAD')"
// NOT EXISTS lets through a movement that has no invoice row at all, such as a transfer, and one
// whose flag is NULL. A join with a "<> 'D'" test would lose both.
#define ZQ_NAO_DEVOLUCAO(control)                                                      \
  "NOT EXISTS (SELECT 1 FROM ESTENTRADANF D WHERE D.CONTROL = " control                \
  " AND UPPER(TRIM(D.ENTRADA_DEVOLUCAO_SAIDA)) = 'D')"

const QString kProdutoLookup = QStringLiteral("SELECT NOME FROM PRODUTOS WHERE CODIGO = :CODIGO");
// Only active products are offered in the search, while kProdutoLookup has no such filter, so the
// code of an inactive product can still be typed and consulted. The inner SELECT turns SAL into an
// ordinary column, which a WHERE outside it can name; the LEFT JOIN keeps products that have no
// DCB.
const QString kPesquisa = QStringLiteral(
    "SELECT CODIGO, NOME, UNIDADE, CONCENTRACAO, TIPOBRAS, SAL FROM (SELECT PRODUTOS.CODIGO, PRODUTOS.NOME, "
    "PRODUTOS.UNIDADE, PRODUTOS.CONCENTRACAO, PRODUTOS.TIPOBRAS, COALESCE(EST_DCB.DESCRICAO, '') AS SAL, "
    "PRODUTOS.FL_ATIVO FROM PRODUTOS LEFT JOIN EST_DCB ON (EST_DCB.CODIGO = PRODUTOS.CODDCB)) P WHERE FL_ATIVO = 'T'");

const QString kProduto = QStringLiteral("SELECT * FROM PRODUTOS WHERE CODIGO = :CD_PRODUTO");
const QString kPrecos = QStringLiteral(
    "SELECT P.CD_CONVENIO, P.CD_CONVENIO || ' - ' || C.CONVENIO AS NM_CONVENIO, P.PERCENTUAL_VENDA, "
    "P.METODO_CALCULO, P.VALOR FROM FAT_CONF_PRODUTO_PRECO P INNER JOIN CONVENIOS C ON (C.COD = P.CD_CONVENIO) "
    "WHERE P.CD_PRODUTO = :CD_PRODUTO ORDER BY P.CD_CONVENIO");
const QString kPrincipios = QStringLiteral(
    "SELECT D.CODIGO, D.DESCRICAO FROM EST_PRODUTOS_PRINCIPIO P INNER JOIN EST_DCB D ON (D.CODIGO = P.CD_PRINCIPIO) "
    "WHERE P.CD_PRODUTO = :CD_PRODUTO ORDER BY D.DESCRICAO");
// BeforeOpenDefault fills the product by position and the month and year by name, so :CD_PRODUTO
// has to stay the first parameter, here and in the other queries.
const QString kEstoque = QStringLiteral(
    "SELECT CD_SUBESTOQUE, NM_SUBESTOQUE, VALOR_ATUAL, QUANTIDADE_ATUAL "
    "FROM PP_EST_GET_ESTOQUE_PRODUTO(:CD_PRODUTO, :COMPETENCIA_MES, :COMPETENCIA_ANO)");
// The five rows are invoice lines, not invoices: a product entered on two lines of one invoice
// takes two of them. The cast makes the unit cost a floating-point division, so 10.00 for 3 units
// gives 3.3333..., and the IIF avoids dividing by a zero quantity. The COALESCE to 'E' keeps
// invoices with a NULL flag, since NULL <> 'D' is not true in SQL.
const QString kUltimasCompras = QStringLiteral(
    "SELECT FIRST 5 C.NUMERO AS CONTROL, N.FORNECEDOR, N.DATAENTRADA, F.FORNECEDOR AS NM_FORNECEDOR, I.QUANTIDADE, "
    "COALESCE(I.VALOR_TOTAL, 0) AS VALOR_TOTAL, "
    "IIF(I.QUANTIDADE > 0, CAST(COALESCE(I.VALOR_TOTAL, 0) AS DOUBLE PRECISION) / I.QUANTIDADE, 0) AS CUSTO_UNITARIO "
    "FROM ESTMOVIQUANTIDADE I INNER JOIN ESTMOVICONTROL C ON (C.NUMERO = I.CONTROL) "
    "INNER JOIN ESTENTRADANF N ON (N.CONTROL = C.NUMERO) LEFT JOIN FORNECED F ON (F.REGISTRO = N.FORNECEDOR) "
    "WHERE I.PRODUTO = :CD_PRODUTO AND UPPER(TRIM(I.TIPO_OPERACAO)) = 'ENF' AND I.REG_CONFIRMADO = 'T' "
    "AND UPPER(TRIM(C.TIPO_OPERACAO)) = 'ENF' AND C.REG_CONFIRMADO = 'T' "
    "AND UPPER(TRIM(COALESCE(N.ENTRADA_DEVOLUCAO_SAIDA, 'E'))) <> 'D' "
    "ORDER BY C.NUMERO DESC, I.CODIGO DESC");
// The lines of the product in one movement count together.
const QString kUltimaEntrada = QStringLiteral(
    "SELECT FIRST 1 C.NUMERO, C.DATAOPERACAO, C.TIPO_OPERACAO, SUM(I.QUANTIDADE) AS QUANTIDADE, "
    "SUM(COALESCE(I.VALOR_TOTAL, 0)) AS VALOR_TOTAL "
    "FROM ESTMOVIQUANTIDADE I INNER JOIN ESTMOVICONTROL C ON (C.NUMERO = I.CONTROL) "
    "WHERE I.PRODUTO = :CD_PRODUTO AND I.REG_CONFIRMADO = 'T' AND C.REG_CONFIRMADO = 'T' "
    "AND UPPER(TRIM(C.TIPO_OPERACAO)) IN " ZQ_ENTRADAS " AND " ZQ_NAO_DEVOLUCAO("C.NUMERO") " "
    "GROUP BY C.NUMERO, C.DATAOPERACAO, C.TIPO_OPERACAO ORDER BY C.NUMERO DESC");
// The sector comes from the exit's confirmed context row, when it has one.
const QString kUltimaSaida = QStringLiteral(
    "SELECT FIRST 1 X.NUMERO, X.DATAOPERACAO, X.TIPO_OPERACAO, X.QUANTIDADE, X.SETOR, S.SETOR AS NM_SETOR FROM ("
    "SELECT C.NUMERO, C.DATAOPERACAO, C.TIPO_OPERACAO, SUM(I.QUANTIDADE) AS QUANTIDADE, "
    "(SELECT FIRST 1 M.SETOR FROM ESTMOVIMENTOS M WHERE M.CONTROL = C.NUMERO AND M.REG_CONFIRMADO = 'T') AS SETOR "
    "FROM ESTMOVIQUANTIDADE I INNER JOIN ESTMOVICONTROL C ON (C.NUMERO = I.CONTROL) "
    "WHERE I.PRODUTO = :CD_PRODUTO AND I.REG_CONFIRMADO = 'T' AND C.REG_CONFIRMADO = 'T' "
    "AND UPPER(TRIM(C.TIPO_OPERACAO)) IN " ZQ_SAIDAS " "
    "GROUP BY C.NUMERO, C.DATAOPERACAO, C.TIPO_OPERACAO) X LEFT JOIN SETORES S ON (S.CODIGO = X.SETOR) "
    "ORDER BY X.DATAOPERACAO DESC, X.NUMERO DESC");
// The %1 is the number of months, filled in by the constructor with 5 for the grid and 12 for the
// chart. ORDER BY 5 means the fifth column, ANO_MES: December 2023 gives 202312 and January 2024
// gives 202401, so the rows run from oldest to newest across the turn of the year.
const QString kConsumo = QStringLiteral(
    "SELECT ANO, MES, CONSUMO, DIAS, ANO * 100 + MES AS ANO_MES FROM PP_EST_GET_ULTIMOS_CONSUMOS(:CD_PRODUTO, %1) "
    "ORDER BY 5");
// EXISTS rather than a join to the item lines lists an invoice once even when the product is on
// several of its lines. The COALESCE around the supplier's name matters because joining text to
// NULL gives NULL, which would also lose the supplier's number when FORNECED has no such row.
const QString kEntradas = QStringLiteral(
    "SELECT E.CODIGO, E.CODIGONF, IIF(E.FORNECEDOR IS NULL, '', E.FORNECEDOR || ' - ' || COALESCE(F.FORNECEDOR, '')) "
    "AS NM_FORNECEDOR, E.DATAEMISSAO, E.DATAENTRADA, E.CONTROL, C.TIPO_OPERACAO "
    "FROM ESTENTRADANF E INNER JOIN ESTMOVICONTROL C ON (C.NUMERO = E.CONTROL) "
    "LEFT JOIN FORNECED F ON (F.REGISTRO = E.FORNECEDOR) "
    "WHERE C.REG_CONFIRMADO = 'T' AND UPPER(TRIM(COALESCE(E.ENTRADA_DEVOLUCAO_SAIDA, 'E'))) <> 'D' "
    "AND EXISTS (SELECT 1 FROM ESTMOVIQUANTIDADE I WHERE I.CONTROL = E.CONTROL AND I.PRODUTO = :CD_PRODUTO "
    "AND UPPER(TRIM(I.TIPO_OPERACAO)) IN " ZQ_ENTRADAS ") "
    "ORDER BY E.DATAENTRADA DESC, E.CONTROL DESC");

const QString kMsgNaoCadastrado =
    QStringLiteral("O Código do produto que foi informado, não esta cadastrado no banco de dados");

QString Valor(double v) { return TZQBaseServices::FormatFloat(QStringLiteral("#,0.00"), v); }
// A NULL date becomes empty text, so its place in the entries tree stays blank.
QString Data(const QVariant& v) {
  return v.isNull() ? QString() : TZQBaseServices::FormatDateTime(QStringLiteral("dd/mm/yyyy"), v.toDate());
}

// Only the command text is set here. The dataset stays closed until Consultar has given it its
// parameters.
TZQDataSet* Consulta(QObject* dono, const QString& sql) {
  auto* ds = new TZQDataSet(dono);
  ds->SetReadOnly(true);
  ds->SetCommandText(sql);
  return ds;
}

}  // namespace

TfrmConsultaDadosProduto::TfrmConsultaDadosProduto(QWidget* AOwner) : TfrmModeloFormMateriais(AOwner) {
  setWindowTitle(QStringLiteral("Consulta informações do produto"));
  const QDate hoje = QDate::currentDate();
  // The month and year of the stock query are read here and not in Consultar, so consulting
  // another product does not move them.
  FCompetenciaMes = static_cast<quint16>(hoje.month());
  FCompetenciaAno = static_cast<quint16>(hoje.year());

  ZQDsDetalhesProduto = Consulta(this, kProduto);
  ZQDsValoresProdutos = Consulta(this, kPrecos);
  ZQDsPrincipios = Consulta(this, kPrincipios);
  ZQDsEstoque = Consulta(this, kEstoque);
  ZQDataSetUltimasCompras = Consulta(this, kUltimasCompras);
  ZQDsUltimaEntrada = Consulta(this, kUltimaEntrada);
  ZQDsUltimaSaida = Consulta(this, kUltimaSaida);
  ZQDsConsumo = Consulta(this, kConsumo.arg(5));
  ZQDsConsumoAnual = Consulta(this, kConsumo.arg(12));
  ZQDsEntradas = Consulta(this, kEntradas);
  // Consultar walks this list and nothing else: a dataset left out of it would never be opened
  // there. The order counts too, because when several queries fail the user is told the reason of
  // the first one in the list.
  FConsultas = {ZQDsDetalhesProduto, ZQDsValoresProdutos, ZQDsPrincipios, ZQDsEstoque, ZQDataSetUltimasCompras,
                ZQDsUltimaEntrada,   ZQDsUltimaSaida,     ZQDsConsumo,    ZQDsConsumoAnual, ZQDsEntradas};

  auto* layout = new QVBoxLayout(this);

  // The top panel: the product and "Consultar".
  FPainelTopo = new QWidget;
  layout->addWidget(FPainelTopo);
  auto* topo = new QHBoxLayout(FPainelTopo);
  topo->setContentsMargins(0, 0, 0, 0);
  auto* areaProduto = new QWidget;
  topo->addWidget(areaProduto, 1);
  TZQFormBuilder bt(areaProduto);
  ZQLkpCODIGO = new TZQLockup;
  ZQLkpCODIGO->CommandText = kProdutoLookup;
  ZQLkpCODIGO->ResultField = QStringLiteral("NOME");
  // Nine digits at most keep the code within an int: 999999999 fits, while ten digits could pass
  // 2147483647 and make toInt() return 0, the value used for "no product".
  ZQLkpCODIGO->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), ZQLkpCODIGO));
  ZQLkpCODIGO->SetLabelCaption(QStringLiteral("Produto:"));
  bt.Add(ZQLkpCODIGO, ZQLkpCODIGO->Label(), 10);
  bt.Add(ZQLkpCODIGO->Display());
  btnConsultar = new QPushButton(QStringLiteral("Consultar"));
  topo->addWidget(btnConsultar, 0, Qt::AlignBottom);

  FPesquisa = new TZQSearch(this);
  FPesquisa->Setup(kPesquisa,
                   {QStringLiteral("CODIGO"), QStringLiteral("NOME"), QStringLiteral("UNIDADE"),
                    QStringLiteral("CONCENTRACAO"), QStringLiteral("TIPOBRAS"), QStringLiteral("SAL")},
                   {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Unidade"),
                    QStringLiteral("Concentração"), QStringLiteral("Tipo"), QStringLiteral("Sal")},
                   QStringLiteral("NOME"), QStringLiteral("CODIGO"));
  FPesquisa->SetControl(ZQLkpCODIGO);
  // The search opens only while the product may be changed.
  ZQLkpCODIGO->OnButtonClick = [this] {
    // The flag is tested first, so a locked form does not even open the search. Once a row is
    // chosen, the find brings its name and leads to ZQLkpCODIGOAfterFind, just as for a typed
    // code.
    if (!FFoiChamado && FPesquisa->Show()) ZQLkpCODIGO->FindRecord(true);
  };
  ZQLkpCODIGO->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) { ZQLkpCODIGOAfterFind(found); };
  connect(btnConsultar, &QPushButton::clicked, this, [this] { Consultar(); });

  pgcConsulta = new QTabWidget;
  layout->addWidget(pgcConsulta, 1);

  // ---- "Informacções do produto" -------------------------------------------------------
  auto* abaProduto = new QWidget;
  pgcConsulta->addTab(abaProduto, QStringLiteral("Informacções do produto"));
  TZQFormBuilder b(abaProduto, ZQDsDetalhesProduto);
  edtCustoUnitario = b.Edit(QStringLiteral("CUSTO_UNITARIO_MEDIO"), QStringLiteral("Custo unitário:"), 14);
  edtCustoUnitario->SetDisplayFormat(QStringLiteral("#,0.0000"));
  edtCustoUnitario->setAlignment(Qt::AlignRight);
  // This lookup and the two below take their codes from the product's row; the descriptions come
  // from separate queries, which ZQDsDetalhesProdutoAfterOpen runs after each consultation.
  lkpUnidade = b.Lockup(QStringLiteral("UNIDADE"), QStringLiteral("Unidade:"),
                        QStringLiteral("SELECT DESCRICAO FROM ESTUNIDADE WHERE SIGLA = :UNIDADE"), QStringLiteral("DESCRICAO"), 6);
  lkpPortaria = b.Linha().Lockup(QStringLiteral("CONTROLADO_PORTARIA"), QStringLiteral("Portaria:"),
                                 QStringLiteral("SELECT DESCRICAO FROM ESTPORTARIA WHERE PORTARIA = :CONTROLADO_PORTARIA"),
                                 QStringLiteral("DESCRICAO"), 8);
  lkpGrupo = b.Lockup(QStringLiteral("GRUPO"), QStringLiteral("Grupo:"),
                      QStringLiteral("SELECT DESCRICAO FROM ESTGRUPOS WHERE CODGRUPO = :GRUPO"), QStringLiteral("DESCRICAO"), 10);
  edtConcentracao = b.Linha().Edit(QStringLiteral("CONCENTRACAO"), QStringLiteral("Conc.:"));
  auto* grpAtivo = new QGroupBox(QStringLiteral("Produto ativo: "));
  auto* ativoLayout = new QHBoxLayout(grpAtivo);
  rbAtivoSim = new QRadioButton(QStringLiteral("Sim"));
  rbAtivoNao = new QRadioButton(QStringLiteral("Não"));
  ativoLayout->addWidget(rbAtivoSim);
  ativoLayout->addWidget(rbAtivoNao);
  b.Add(grpAtivo, nullptr, -1);
  // The explicit group is needed by RadioGroupAtivoClick, which switches its exclusivity off and
  // on through group().
  auto* grupoAtivo = new QButtonGroup(this);
  grupoAtivo->addButton(rbAtivoSim);
  grupoAtivo->addButton(rbAtivoNao);
  // buttonClicked comes from the user's clicks and not from setChecked(), so the handler can reset
  // the two buttons without calling itself again.
  connect(grupoAtivo, &QButtonGroup::buttonClicked, this, [this] { RadioGroupAtivoClick(); });
  mmoObservacao = b.Linha().Memo(QStringLiteral("OBSERVACAO"), QStringLiteral("Observações:"), 3);
  grdPrincipios = new TZQDBGrid;
  grdPrincipios->SetDataSet(ZQDsPrincipios);
  grdPrincipios->SetColumns({ColunaDaGrade(QStringLiteral("CODIGO"), QStringLiteral("Código"), 8),
                             ColunaDaGrade(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))});
  b.Linha().Add(grdPrincipios, new QLabel(QStringLiteral("Princípio Ativo:")));
  ZQDBGrdValoresProdutos = new TZQDBGrid;
  ZQDBGrdValoresProdutos->SetDataSet(ZQDsValoresProdutos);
  ZQDBGrdValoresProdutos->SetColumns(
      {ColunaDaGrade(QStringLiteral("NM_CONVENIO"), QStringLiteral("Convênio"), 30),
       ColunaDaGrade(QStringLiteral("PERCENTUAL_VENDA"), QStringLiteral("Percentual"), 10, Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("#,0.00")),
       ColunaDaGrade(QStringLiteral("METODO_CALCULO"), QStringLiteral("Método de cálculo"), 40),
       ColunaDaGrade(QStringLiteral("VALOR"), QStringLiteral("Valor"), 14, Qt::AlignRight | Qt::AlignVCenter)});
  b.Linha().Add(ZQDBGrdValoresProdutos, new QLabel(QStringLiteral("Preços por convênio:")));
  // Replaces the text of two columns at painting time; the dataset keeps the raw values. VALOR has
  // no format in its column definition because it gets its currency text here.
  ZQDBGrdValoresProdutos->OnDrawColumnCell = [this](int row, const QString& field, TZQCellStyle& style) {
    if (field == QLatin1String("METODO_CALCULO")) {
      const QString metodo = ZQDsValoresProdutos->RowValue(row, field).toString().trimmed();
      bool numero = false;
      const int valor = metodo.toInt(&numero);
      // A method that is NULL, blank or not a number is shown with the description of method 0;
      // "3" is shown with that of method 3.
      style.text = Motor().TipoCalculoVendaProduto(numero ? valor : 0).Descricao;
    } else if (field == QLatin1String("VALOR")) {
      style.text = TZQBaseServices::FormatCurrency(ZQDsValoresProdutos->RowValue(row, field).toDouble());
    }
  };
  // The method column as wide as the longest method's text.
  int metodo = 0;
  // The loop covers method codes 0 to 5. A method with a higher code would still be drawn by the
  // handler above, but its text would not count towards the column's width.
  for (int t = 0; t <= 5; ++t)
    metodo = std::max(metodo, ZQDBGrdValoresProdutos->fontMetrics().horizontalAdvance(Motor().TipoCalculoVendaProduto(t).Descricao));
  // The 16 extra pixels leave room for the cell's margins beside the longest text.
  ZQDBGrdValoresProdutos->setColumnWidth(ZQDBGrdValoresProdutos->ColumnOf(QStringLiteral("METODO_CALCULO")), metodo + 16);

  // ---- "Posição atual no estoque" ------------------------------------------------------
  pgcEstoque = new QTabWidget;
  // Every tab title whole: the window is made wide enough rather than scrolling the titles.
  pgcEstoque->setUsesScrollButtons(false);
  pgcEstoque->setElideMode(Qt::ElideNone);
  pgcConsulta->addTab(pgcEstoque, QStringLiteral("Posição atual no estoque"));
  // The page is compared by widget and not by index, so reordering the outer tabs does not break
  // this.
  connect(pgcConsulta, &QTabWidget::currentChanged, this, [this](int i) {
    if (pgcConsulta->widget(i) == pgcEstoque) TabSheet2Show();
  });

  auto* abaSaldo = new QWidget;
  pgcEstoque->addTab(abaSaldo, QStringLiteral("Saldo por subestoque"));
  auto* saldoLayout = new QVBoxLayout(abaSaldo);
  grdEstoque = new TZQDBGrid;
  grdEstoque->SetDataSet(ZQDsEstoque);
  const auto direita = Qt::AlignRight | Qt::AlignVCenter;
  grdEstoque->SetColumns({ColunaDaGrade(QStringLiteral("CD_SUBESTOQUE"), QStringLiteral("Código"), 8, direita),
                          ColunaDaGrade(QStringLiteral("NM_SUBESTOQUE"), QStringLiteral("Subestoque"), 30),
                          ColunaDaGrade(QStringLiteral("QUANTIDADE_ATUAL"), QStringLiteral("Quantidade"), 14, direita,
                                        QStringLiteral("#,0.00")),
                          ColunaDaGrade(QStringLiteral("VALOR_ATUAL"), QStringLiteral("Valor"), 14, direita,
                                        QStringLiteral("#,0.00"))});
  saldoLayout->addWidget(grdEstoque, 1);
  auto* totais = new QHBoxLayout;
  totais->addStretch();
  totais->addWidget(new QLabel(QStringLiteral("Saldo total:")));
  lblSaldoQuantidade = new QLabel;
  lblSaldoValor = new QLabel;
  totais->addWidget(new QLabel(QStringLiteral("Quantidade")));
  totais->addWidget(lblSaldoQuantidade);
  totais->addWidget(new QLabel(QStringLiteral("Valor")));
  totais->addWidget(lblSaldoValor);
  saldoLayout->addLayout(totais);

  auto* abaCompras = new QWidget;
  pgcEstoque->addTab(abaCompras, QStringLiteral("Últimas 5 compas"));
  auto* comprasLayout = new QVBoxLayout(abaCompras);
  grdUltimasCompras = new TZQDBGrid;
  grdUltimasCompras->SetDataSet(ZQDataSetUltimasCompras);
  grdUltimasCompras->SetColumns(
      {ColunaDaGrade(QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 8, direita),
       ColunaDaGrade(QStringLiteral("NM_FORNECEDOR"), QStringLiteral("Nome"), 30),
       ColunaDaGrade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 12, direita, QStringLiteral("#,0.00")),
       ColunaDaGrade(QStringLiteral("CUSTO_UNITARIO"), QStringLiteral("Custo unitário"), 14, direita,
                     QStringLiteral("#,0.0000")),
       ColunaDaGrade(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Custo total"), 14, direita, QStringLiteral("#,0.00")),
       ColunaDaGrade(QStringLiteral("DATAENTRADA"), QStringLiteral("Data"), 10, Qt::AlignCenter,
                     QStringLiteral("dd/mm/yyyy"))});
  comprasLayout->addWidget(grdUltimasCompras);

  auto* abaMovimentos = new QWidget;
  pgcEstoque->addTab(abaMovimentos, QStringLiteral("Últimas Movimentações"));
  auto* movLayout = new QVBoxLayout(abaMovimentos);
  // Makes one titled box with a label and hands the label back through the reference, which is how
  // lblUltimaEntrada and lblUltimaSaida get their values. The text can be selected with the mouse
  // so that it can be copied.
  auto quadro = [&](const QString& titulo, QLabel*& rotulo) {
    auto* g = new QGroupBox(titulo);
    auto* l = new QVBoxLayout(g);
    rotulo = new QLabel;
    rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->addWidget(rotulo);
    movLayout->addWidget(g);
  };
  quadro(QStringLiteral(" Última entrada "), lblUltimaEntrada);
  quadro(QStringLiteral(" Última saída "), lblUltimaSaida);
  movLayout->addStretch();

  auto* abaConsumo = new QWidget;
  pgcEstoque->addTab(abaConsumo, QStringLiteral("Consumo nos Últimos 5 meses"));
  auto* consumoLayout = new QHBoxLayout(abaConsumo);
  auto* consumoTabela = new QVBoxLayout;
  grdConsumo = new TZQDBGrid;
  grdConsumo->SetDataSet(ZQDsConsumo);
  grdConsumo->SetColumns({ColunaDaGrade(QStringLiteral("ANO"), QStringLiteral("Ano"), 6, direita),
                          ColunaDaGrade(QStringLiteral("MES"), QStringLiteral("Mês"), 4, direita),
                          ColunaDaGrade(QStringLiteral("CONSUMO"), QStringLiteral("Consumo"), 14, direita,
                                        QStringLiteral("#,0.00"))});
  consumoTabela->addWidget(grdConsumo, 1);
  lblConsumoMedio = new QLabel;
  consumoTabela->addWidget(lblConsumoMedio);
  consumoLayout->addLayout(consumoTabela, 1);
  auto* grafico = new QChart;
  grafico->setTitle(QStringLiteral("Consumo nos últimos 12 meses"));
  grafico->legend()->hide();
  // The view takes ownership of the chart. MostraGrafico later reaches it through
  // chtConsumo->chart() and replaces its series and axes, while the title and the hidden legend
  // set here remain.
  chtConsumo = new QChartView(grafico);
  chtConsumo->setRenderHint(QPainter::Antialiasing);
  chtConsumo->setMinimumSize(360, 240);
  consumoLayout->addWidget(chtConsumo, 2);

  auto* abaEntradas = new QWidget;
  pgcEstoque->addTab(abaEntradas, QStringLiteral("Entradas do produto "));
  auto* entradasLayout = new QVBoxLayout(abaEntradas);
  // The entries use a tree model instead of a grid bound to ZQDsEntradas, because each invoice
  // carries a second line of details as a child row. MostraEntradas copies the dataset's rows into
  // it.
  FEntradas = new QStandardItemModel(this);
  FEntradas->setHorizontalHeaderLabels(
      {QStringLiteral("Nota fiscal"), QStringLiteral("Fornecedor"), QStringLiteral("Dt. entrada")});
  grdEntradas = new QTreeView;
  grdEntradas->setModel(FEntradas);
  // Without root decoration no expand arrows are drawn; the child rows are opened by the
  // expandAll() in MostraEntradas.
  grdEntradas->setRootIsDecorated(false);
  // Standard items are editable by default, so editing has to be switched off in the view.
  grdEntradas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdEntradas->setAlternatingRowColors(true);
  grdEntradas->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  entradasLayout->addWidget(grdEntradas);

  // Everything but the product's key is for reading only.
  SetEditsSomenteLeitura({edtCustoUnitario, lkpUnidade, lkpPortaria, lkpGrupo, edtConcentracao, mmoObservacao});
  pgcConsulta->setCurrentIndex(0);
  ZQLkpCODIGO->setFocus();
}

// Opens the form on a product picked elsewhere. The lock comes first, so the user cannot change
// the key while or after it is looked up. Setting the text alone queries nothing; the find does,
// and an unknown code ends in the same warning as a typed one.
void TfrmConsultaDadosProduto::VisualizarProduto(int Produto) {
  SetFoiChamado(true);
  ZQLkpCODIGO->setText(QString::number(Produto));
  ZQLkpCODIGO->FindRecord(true);
}

// Disabling the whole panel also holds "Consultar" down: the setEnabled(true) at the end of a
// consultation does not enable a button whose parent is disabled.
void TfrmConsultaDadosProduto::SetFoiChamado(bool chamado) {
  FFoiChamado = chamado;
  FPainelTopo->setEnabled(!chamado);
}

// Both outcomes run the queries, so what is on screen matches FProdutoPesquisado. A find that
// arrives while Consultar is working is ignored; otherwise the product could change between two of
// the queries and the tabs would mix two products.
void TfrmConsultaDadosProduto::ZQLkpCODIGOAfterFind(bool found) {
  if (FConsultando) return;
  if (found) {
    FProdutoPesquisado = ZQLkpCODIGO->text().trimmed().toInt();
    Consultar();
    return;
  }
  // What the screen showed belongs to another product: it is cleared, not left beside this key.
  FProdutoPesquisado = 0;
  // Runs with product 0 before the warning is shown, because the message box is modal and the old
  // product's data would stay visible behind it.
  Consultar();
  zq::MsgWarning(kMsgNaoCadastrado, this);
  // When not locked, leaving the lookup puts the focus back on it (the key is refused).
}

void TfrmConsultaDadosProduto::BeforeOpenDefault(TZQDataSet& ds) {
  const QStringList params = ds.ParamNames();
  // Needed before first(), which must not be called on an empty list.
  if (params.isEmpty()) return;
  ds.ParamByName(params.first())->SetValue(FProdutoPesquisado);
  // Among these queries only kEstoque has the two period parameters; for the others the lookup by
  // name gives null and the step is passed over.
  if (TZQField* mes = ds.ParamByName(QStringLiteral("COMPETENCIA_MES"))) mes->SetValue(int(FCompetenciaMes));
  if (TZQField* ano = ds.ParamByName(QStringLiteral("COMPETENCIA_ANO"))) ano->SetValue(int(FCompetenciaAno));
}

// Reads everything again for FProdutoPesquisado, not for the text in the lookup. All the datasets
// are reopened before anything is drawn, and one failed query does not stop the others: its part
// of the screen is left blank and the reason is kept for the end.
void TfrmConsultaDadosProduto::Consultar() {
  FConsultando = true;
  btnConsultar->setEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QString falha;
  {
    // Restores the cursor, the button and the flag on every way out of this block, an exception
    // included. A wait cursor that is not restored would stay over the whole application, since
    // override cursors are stacked.
    const auto restaura = qScopeGuard([this] {
      QApplication::restoreOverrideCursor();
      btnConsultar->setEnabled(true);
      FConsultando = false;
    });
    for (TZQDataSet* ds : FConsultas) {
      ds->Close();
      BeforeOpenDefault(*ds);
      QString erro;
      // Open() has to stay on the left of the &&. With the two tests swapped, the first failure
      // would make the condition false at once and the remaining datasets would not be opened.
      if (!ds->Open(&erro) && falha.isEmpty()) falha = erro;
    }
    ZQDsDetalhesProdutoAfterOpen();
    MostraSaldoTotal();
    MostraMovimentacoes();
    MostraConsumo();
    MostraEntradas();
    MostraGrafico();
    // Few rows: codes, quantities, dates and names read whole.
    for (TZQDBGrid* g : {grdEstoque, grdUltimasCompras}) g->resizeColumnsToContents();
  }
  // Placed after the block so that the guard has already put the normal cursor back when the modal
  // message appears.
  if (!falha.isEmpty())
    zq::MsgWarning(QStringLiteral("Não foi possível consultar todos os dados do produto %1: %2")
                       .arg(FProdutoPesquisado)
                       .arg(falha),
                   this);
}

// Called by Consultar once the product's dataset has been reopened. With a row, the three lookups
// search for the descriptions of its codes; without one, their results are cleared so that the
// previous product's descriptions do not remain.
void TfrmConsultaDadosProduto::ZQDsDetalhesProdutoAfterOpen() {
  const bool temProduto = ZQDsDetalhesProduto->Active() && !ZQDsDetalhesProduto->IsEmpty();
  for (TZQLockup* l : {lkpUnidade, lkpPortaria, lkpGrupo}) {
    if (temProduto) l->FindRecord(false);
    else l->ClearResult();
  }
  RadioGroupAtivoClick();
}

void TfrmConsultaDadosProduto::RadioGroupAtivoClick() {
  // Shows the product's flag whatever was clicked.
  const bool temProduto = ZQDsDetalhesProduto->Active() && !ZQDsDetalhesProduto->IsEmpty();
  // Only "F" counts as inactive, after trimming the padding of a fixed-width column. A product
  // whose flag is "T", empty or NULL is shown as active.
  const bool inativo =
      temProduto && ZQDsDetalhesProduto->FieldByName(QStringLiteral("FL_ATIVO"))->AsString().trimmed() == QLatin1String("F");
  // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted for
  // a moment. With no product both buttons must end up off.
  rbAtivoSim->group()->setExclusive(false);
  rbAtivoSim->setChecked(temProduto && !inativo);
  rbAtivoNao->setChecked(inativo);
  rbAtivoSim->group()->setExclusive(true);
}

void TfrmConsultaDadosProduto::MostraSaldoTotal() {
  // A query that failed leaves the totals blank, while one that ran and found no rows shows them
  // as zero, so the two cases can be told apart.
  if (!ZQDsEstoque->Active()) {
    lblSaldoQuantidade->clear();
    lblSaldoValor->clear();
    return;
  }
  double quantidade = 0, valor = 0;
  for (int row = 0; row < ZQDsEstoque->RecordCount(); ++row) {
    quantidade += ZQDsEstoque->RowValue(row, QStringLiteral("QUANTIDADE_ATUAL")).toDouble();
    valor += ZQDsEstoque->RowValue(row, QStringLiteral("VALOR_ATUAL")).toDouble();
  }
  lblSaldoQuantidade->setText(Valor(quantidade));
  lblSaldoValor->setText(Valor(valor));
}

void TfrmConsultaDadosProduto::MostraMovimentacoes() {
  // Gives no text when the query failed, the "nenhuma" sentence when it ran without finding a
  // movement, and otherwise the lines of the single row. The entrada flag must match the dataset:
  // only the entry query returns VALOR_TOTAL, and only the exit query returns SETOR.
  auto texto = [](TZQDataSet* ds, const QString& nenhuma, bool entrada) -> QString {
    if (!ds->Active()) return {};
    if (ds->IsEmpty()) return nenhuma;
    auto campo = [ds](const char* nome) { return ds->FieldByName(QString::fromLatin1(nome)); };
    QStringList linhas;
    QString quantidade = QStringLiteral("Quantidade: %1").arg(Valor(campo("QUANTIDADE")->AsFloat()));
    if (entrada)
      quantidade += QStringLiteral("    Valor total: %1").arg(TZQBaseServices::FormatCurrency(campo("VALOR_TOTAL")->AsFloat()));
    linhas << quantidade;
    linhas << QStringLiteral("Data: %1").arg(
        TZQBaseServices::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), campo("DATAOPERACAO")->AsDateTime()));
    linhas << QStringLiteral("Operação: %1").arg(TextoOperacao(campo("TIPO_OPERACAO")->AsString()));
    // !entrada is tested first because the entry dataset has no SETOR field. An exit without a
    // confirmed context row has a NULL sector and simply gets no such line.
    if (!entrada && !campo("SETOR")->IsNull())
      linhas << QStringLiteral("Setor: %1 - %2").arg(campo("SETOR")->AsString(), campo("NM_SETOR")->AsString());
    return linhas.join(QLatin1Char('\n'));
  };
  lblUltimaEntrada->setText(texto(ZQDsUltimaEntrada, QStringLiteral("Nenhuma entrada registrada."), true));
  lblUltimaSaida->setText(texto(ZQDsUltimaSaida, QStringLiteral("Nenhuma saída registrada."), false));
}

void TfrmConsultaDadosProduto::MostraConsumo() {
  if (!ZQDsConsumo->Active()) {
    lblConsumoMedio->clear();
    return;
  }
  // Consumption and days are summed over all the months and divided once, so a month with few days
  // weighs less than a full one.
  double consumo = 0;
  int dias = 0;
  for (int row = 0; row < ZQDsConsumo->RecordCount(); ++row) {
    consumo += ZQDsConsumo->RowValue(row, QStringLiteral("CONSUMO")).toDouble();
    dias += ZQDsConsumo->RowValue(row, QStringLiteral("DIAS")).toInt();
  }
  lblConsumoMedio->setText(QStringLiteral("Consumo médio (30 dias): %1").arg(Valor(ConsumoMedio30Dias(consumo, dias))));
}

// Average scaled to 30 days: 120 units in 45 days give 120 / 45 * 30 = 80. With no days, as when
// the query returned no rows, the result is 0 and no division is made.
double TfrmConsultaDadosProduto::ConsumoMedio30Dias(double consumo, int dias) {
  return dias > 0 ? consumo / dias * 30 : 0;
}

void TfrmConsultaDadosProduto::MostraEntradas() {
  // removeRows() and not clear(), which would also take away the column titles set in the
  // constructor. It comes before the Active() test so that a failed query leaves an empty tree and
  // not the previous product's entries.
  FEntradas->removeRows(0, FEntradas->rowCount());
  if (!ZQDsEntradas->Active()) return;
  for (int row = 0; row < ZQDsEntradas->RecordCount(); ++row) {
    auto valor = [&](const char* campo) { return ZQDsEntradas->RowValue(row, QString::fromLatin1(campo)); };
    auto* nota = new QStandardItem(valor("CODIGONF").toString().trimmed());
    auto* fornecedor = new QStandardItem(valor("NM_FORNECEDOR").toString().trimmed());
    auto* entrada = new QStandardItem(Data(valor("DATAENTRADA")));
    // The card under the row.
    auto* cartao = new QStandardItem(QStringLiteral("Emissão: %1    Controle: %2    Operação: %3")
                                         .arg(Data(valor("DATAEMISSAO")), valor("CONTROL").toString(),
                                              TextoOperacao(valor("TIPO_OPERACAO").toString())));
    // The card is set in nine tenths of the normal size, to read as a detail of the row above it.
    QFont menor = cartao->font();
    menor.setPointSizeF(menor.pointSizeF() * 0.9);
    cartao->setFont(menor);
    // The card hangs from the first item of the row, since the tree shows the children of column
    // 0.
    nota->appendRow(cartao);
    FEntradas->appendRow({nota, fornecedor, entrada});
    // Has to follow appendRow() to the model, because an item has no valid index before that. Row
    // 0 under the invoice is the card; spanning lets it run across all three columns instead of
    // being cut at the width of "Nota fiscal".
    grdEntradas->setFirstColumnSpanned(0, nota->index(), true);
  }
  // Rows that have just been added start collapsed, so the tree is expanded once all of them are
  // in.
  grdEntradas->expandAll();
}

// Rebuilds the twelve-month chart from nothing at each consultation. removeAllSeries() deletes the
// series along with their bar sets, but removeAxis() only hands the axis back, so each one is
// deleted here; otherwise every consultation would leave two more in memory.
void TfrmConsultaDadosProduto::MostraGrafico() {
  QChart* grafico = chtConsumo->chart();
  grafico->removeAllSeries();
  for (QAbstractAxis* eixo : grafico->axes()) {
    grafico->removeAxis(eixo);
    delete eixo;
  }
  // The set it pointed to was deleted with its series. It stays null when the yearly query failed,
  // and the chart is then left without bars or axes.
  FBarras = nullptr;
  if (!ZQDsConsumoAnual->Active()) return;
  auto* serie = new QBarSeries;
  FBarras = new QBarSet(QStringLiteral("Consumo"));
  QStringList meses;
  double maior = 0;
  for (int row = 0; row < ZQDsConsumoAnual->RecordCount(); ++row) {
    const double consumo = ZQDsConsumoAnual->RowValue(row, QStringLiteral("CONSUMO")).toDouble();
    FBarras->append(consumo);
    maior = std::max(maior, consumo);
    // One label for each bar, in the same order, since the axis pairs them by position. March 2024
    // gives "03/24": the year is taken modulo 100 and both numbers are padded to two digits.
    meses << QStringLiteral("%1/%2")
                 .arg(ZQDsConsumoAnual->RowValue(row, QStringLiteral("MES")).toInt(), 2, 10, QLatin1Char('0'))
                 .arg(ZQDsConsumoAnual->RowValue(row, QStringLiteral("ANO")).toInt() % 100, 2, 10, QLatin1Char('0'));
  }
  serie->append(FBarras);
  // The series and each axis must already belong to the chart when attachAxis() is called, hence
  // the order of these steps.
  grafico->addSeries(serie);
  auto* eixoMeses = new QBarCategoryAxis;
  eixoMeses->append(meses);
  // Twelve months side by side leave a bar too narrow for "mm/aa": the labels stand upright.
  eixoMeses->setLabelsAngle(-90);
  grafico->addAxis(eixoMeses, Qt::AlignBottom);
  serie->attachAxis(eixoMeses);
  auto* eixoQuantidade = new QValueAxis;
  // Leaves a tenth of headroom above the tallest bar, with a top of at least 5: a maximum of 100
  // gives 110, and a maximum of 3 gives 5 instead of 3.3. Without that floor, a product with no
  // consumption would have a scale from 0 to 0.
  eixoQuantidade->setRange(0, std::max(maior * 1.1, 5.0));
  eixoQuantidade->setLabelFormat(QStringLiteral("%.0f"));
  // Rounds the range and its ticks to even steps, so it has to come after setRange(); the final
  // top can be higher than the one computed above.
  eixoQuantidade->applyNiceNumbers();
  grafico->addAxis(eixoQuantidade, Qt::AlignLeft);
  serie->attachAxis(eixoQuantidade);
}

// Each time the stock page is shown it starts again at the balance per sub-stock, whichever inner
// tab was open before.
void TfrmConsultaDadosProduto::TabSheet2Show() { pgcEstoque->setCurrentIndex(0); }

QString TfrmConsultaDadosProduto::TextoOperacao(const QString& codigo) {
  static const QHash<QString, QString> textos = {
      {QStringLiteral("ETR"), QStringLiteral("Entrada por transferência")},
      {QStringLiteral("END"), QStringLiteral("Entrada por doação")},
      {QStringLiteral("EDE"), QStringLiteral("Entrada por dev. empréstimo")},
      {QStringLiteral("EMP"), QStringLiteral("Entrada por empréstimo")},
      {QStringLiteral("EPD"), QStringLiteral("Entrada por devolução")},
      {QStringLiteral("EAC"), QStringLiteral("Entrada por acerto")},
      {QStringLiteral("ENF"), QStringLiteral("Entrada por nota fiscal")},
      {QStringLiteral("EEI"), QStringLiteral("Entrada por estoque inicial")},
      {QStringLiteral("SPP"), QStringLiteral("Saída pronto atendimento")},
      {QStringLiteral("SPA"), QStringLiteral("Saída por paciente")},
      {QStringLiteral("SCO"), QStringLiteral("Saída por consumo")},
      {QStringLiteral("STR"), QStringLiteral("Saída por transferência")},
      {QStringLiteral("SAC"), QStringLiteral("Saída por acerto")},
      {QStringLiteral("PDV"), QStringLiteral("Saída por venda")},
      {QStringLiteral("SPV"), QStringLiteral("Saída por vencimento")},
      {QStringLiteral("SPE"), QStringLiteral("Saída por empréstimo")},
      {QStringLiteral("SPD"), QStringLiteral("Saída por descarte")},
      {QStringLiteral("SDE"), QStringLiteral("Saída por dev. empréstimo")},
      {QStringLiteral("SAD"), QStringLiteral("Saída por doação")},
  };
  // Normalised as the queries do with UPPER(TRIM(...)), so a code stored as "etr " still finds its
  // text.
  const QString c = codigo.trimmed().toUpper();
  const auto it = textos.constFind(c);
  if (it != textos.constEnd()) return *it;
  // An unknown code is shown as it is, "XYZ" giving "Operação XYZ", so the user still sees what
  // was recorded; an empty or NULL one gets its own sentence.
  return c.isEmpty() ? QStringLiteral("Operação não informada") : QStringLiteral("Operação %1").arg(c);
}
