/*
 * Answers the product screens' questions about reference products, barcodes, prices, stock and
 * group codes. The database functions keep "could not be read" apart from "nothing found", through
 * TZQVerificacao or an ok flag, so that a failed query is not taken for a free barcode or an empty
 * stock. The barcode functions share umaLinha for their queries and digitoGtin for the check
 * digit. The group functions work on the text alone, and the number of digits decides the level,
 * the mask and the format.
 */
#include "ZQProdutosServices.h"

#include "data/ZQSql.h"

#include <QDate>

#include <algorithm>

namespace zq::produtos {

namespace {
const QString kDadosHospital = QStringLiteral(
    "SELECT CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, CD_UNIDADE, APRESENTACAO, FL_PADRONIZADO "
    "FROM EST_PRODUTOS_HOSPITAL WHERE CD_PRODUTO_HOSP = %d");
// The product's own row is left out, so saving a product again with its barcode unchanged finds no
// conflict.
const QString kBarcodeDeOutro =
    QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTOS WHERE CD_BARCODE = :CD_BARCODE AND CODIGO <> :CODIGO");
const QString kProdutoDoBarcode =
    QStringLiteral("SELECT FIRST 1 CODIGO FROM PRODUTOS WHERE CD_BARCODE = :CD_BARCODE ORDER BY CODIGO");
// Pairs the one product with the active plans. NOT EXISTS leaves out the plans that have a price
// row, so prices already set stay as they are and a second run adds nothing.
const QString kPrecosPadrao = QStringLiteral(
    "INSERT INTO FAT_CONF_PRODUTO_PRECO (CD_PRODUTO, CD_CONVENIO, METODO_CALCULO, PERCENTUAL_VENDA, VALOR) "
    "SELECT P.CODIGO, C.COD, P.METODO_CALCULO, P.PERCENTUAL_VENDA, P.PRECO_VENDA FROM PRODUTOS P, CONVENIOS C "
    "WHERE P.CODIGO = %d AND C.ATIVO = 'T' AND NOT EXISTS (SELECT 1 FROM FAT_CONF_PRODUTO_PRECO F "
    "WHERE F.CD_PRODUTO = P.CODIGO AND F.CD_CONVENIO = C.COD)");
const QString kSubestoques = QStringLiteral("SELECT CODIGO FROM ESTSUBESTOQUE");
// The arguments are product, sub-stock, month, year. The descending order with FIRST 1 keeps the
// last movement of the month.
const QString kRecalcula = QStringLiteral(
    "SELECT FIRST 1 QUANTIDADE_TOTAL,VALOR_TOTAL FROM PP_EST_RECALCULA_PRODUTO(%d,%d,%d,%d) "
    "ORDER BY DATA_MOVIMENTO DESC, CODIGO DESC");
// Here the sub-stock comes before the product, unlike in kRecalcula; both are integers, so a swap
// would go unnoticed by the compiler.
const QString kSaldoAnterior =
    QStringLiteral("SELECT QUANTIDADE, VALOR_TOTAL, CUSTO_MEDIO FROM PP_EST_GET_SALDO_ANTERIOR(%d,%d,%d,%d)");
const QString kQuantidades = QStringLiteral("SELECT QUANTIDADE FROM PP_EST_QUANTIDADE_SUBESTOQUES(%d,%d,%d)");

// Reads the first column of the first row and tells failure, no row and a row apart. The value is
// written just when there is a row, so the caller's variable is otherwise unchanged.
TZQVerificacao umaLinha(TZQBaseServices& s, const QString& sql, const QList<std::pair<QString, QVariant>>& params,
                        QVariant* valor) {
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(s.Connection(), sql, params, &l, &erro))
    return {TZQVerificacao::Estado::Falhou, erro};
  if (l.rows.isEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  if (valor) *valor = l.rows[0].value(0);
  return {TZQVerificacao::Estado::ComLinhas};
}

// The digit that brings the weighted sum up to a multiple of 10. For "200000000001" the sum is 1*3
// + 2*1 = 5, so the digit is 5. The last modulo turns 10 into 0 when the sum already ends in 0.
// The text must hold digits alone.
int digitoGtin(const QString& semDigito) {
  int soma = 0;
  // From the right, weights 3, 1, 3, ...
  for (int i = semDigito.size() - 1, peso = 3; i >= 0; --i, peso = 4 - peso) soma += semDigito[i].digitValue() * peso;
  return (10 - soma % 10) % 10;
}
}  // namespace

TEstInfoProdutosHospital EstGetDadosProdutoHospital(TZQBaseServices& s, int cdProdutoHosp, bool* ok) {
  TEstInfoProdutosHospital info;
  auto ds = s.createSimpleDS(kDadosHospital, {cdProdutoHosp});
  // Set before the test for an empty result: a product that does not exist is a successful read
  // with default data.
  if (ok) *ok = ds->Active();
  if (!ds->Active() || ds->IsEmpty()) return info;
  info.Codigo = ds->FieldByName(QStringLiteral("CD_PRODUTO_HOSP"))->AsInteger();
  info.Nome = ds->FieldByName(QStringLiteral("NM_PRODUTO"))->AsString();
  info.CdGrupo = ds->FieldByName(QStringLiteral("CD_GRUPO"))->AsString().trimmed();
  info.Unidade = ds->FieldByName(QStringLiteral("CD_UNIDADE"))->AsString().trimmed();
  info.Apresentacao = ds->FieldByName(QStringLiteral("APRESENTACAO"))->AsString();
  info.Padronizado = ds->FieldByName(QStringLiteral("FL_PADRONIZADO"))->AsString().trimmed() == QLatin1String("T");
  return info;
}

// Takes the next number of a database generator, pads it to 11 digits behind the "2" and adds the
// check digit: number 1 gives 2000000000015. A code already in use costs one attempt and the next
// number is tried, up to 100 times. A query that fails ends the search with an empty text, since
// the code could not be checked.
QString EstGeraCodeBarTemp(TZQBaseServices& s, int produto) {
  Q_UNUSED(produto);
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    bool ok = false;
    const qint64 n = s.ResultValue(QStringLiteral("SELECT GEN_ID(GEN_EST_CODEBAR_TEMP, 1) FROM RDB$DATABASE"), {},
                                   QMetaType::LongLong, &ok)
                         .toLongLong();
    if (!ok) return {};
    // The modulo keeps the number within 11 digits, so the code stays 13 long however far the
    // generator has run.
    const QString base = QStringLiteral("2%1").arg(n % 100000000000LL, 11, 10, QLatin1Char('0'));
    const QString codigo = base + QString::number(digitoGtin(base));
    // Product 0 stands for no product to leave out, as the new code belongs to nobody yet.
    const TZQVerificacao uso = EstBarCodeFabExiste(s, 0, codigo);
    if (uso.Falhou()) return {};
    if (uso.SemLinhas()) return codigo;
  }
  return {};
}

TZQVerificacao EstBarCodeFabExiste(TZQBaseServices& s, int produto, const QString& barcode) {
  return umaLinha(s, kBarcodeDeOutro, {{QStringLiteral("CD_BARCODE"), barcode.trimmed()}, {QStringLiteral("CODIGO"), produto}},
                  nullptr);
}

TZQVerificacao EstProdutoPorBarCode(TZQBaseServices& s, const QString& barcode, int* produto) {
  QVariant v;
  const TZQVerificacao r = umaLinha(s, kProdutoDoBarcode, {{QStringLiteral("CD_BARCODE"), barcode.trimmed()}}, &v);
  // *produto is left untouched when nothing was found or the query failed.
  if (r.ComLinhas() && produto) *produto = v.toInt();
  return r;
}

bool EstAjustaValorVendaProdutoDefault(TZQBaseServices& s, int produto) {
  return s.ExecQuery(kPrecosPadrao, {produto});
}

TPosicaoProduto GetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, int subestoque, int ano, int mes, bool* ok) {
  TPosicaoProduto p;
  if (ok) *ok = false;
  auto ultimo = s.createSimpleDS(kRecalcula, {produto, subestoque, mes, ano});
  if (!ultimo->Active()) return p;
  if (!ultimo->IsEmpty()) {
    const double q = ultimo->FieldByName(QStringLiteral("QUANTIDADE_TOTAL"))->AsFloat();
    // A last movement that leaves zero or less gives an empty position, still a successful read.
    // With 4 units worth 10 the average cost is 2.5; the test also keeps the division away from
    // zero.
    if (q > 0) {
      p.Quantidade = q;
      p.ValorTotal = ultimo->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat();
      p.CustoMedio = p.ValorTotal / p.Quantidade;
    }
  } else {
    // Without a movement in the month the opening balance counts, with the average cost as stored
    // instead of a computed one.
    auto anterior = s.createSimpleDS(kSaldoAnterior, {subestoque, produto, mes, ano});
    if (!anterior->Active()) return p;
    if (!anterior->IsEmpty()) {
      p.Quantidade = anterior->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat();
      p.ValorTotal = anterior->FieldByName(QStringLiteral("VALOR_TOTAL"))->AsFloat();
      p.CustoMedio = anterior->FieldByName(QStringLiteral("CUSTO_MEDIO"))->AsFloat();
    }
  }
  if (ok) *ok = true;
  return p;
}

// Adds up the sub-stocks at today's month and weighs the cost by quantity: 10 units worth 20 and 5
// worth 25 give 15 units worth 45, at a cost of 3.
TPosicaoProduto GetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, bool* ok) {
  TPosicaoProduto total;
  if (ok) *ok = false;
  const QDate hoje = QDate::currentDate();
  auto subestoques = s.createSimpleDS(kSubestoques);
  if (!subestoques->Active()) return total;
  for (subestoques->First(); !subestoques->Eof(); subestoques->Next()) {
    bool lido = false;
    const TPosicaoProduto p = GetPosicaoProdutoSubEstoque(
        s, produto, subestoques->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), hoje.year(), hoje.month(), &lido);
    // One unreadable sub-stock voids the whole sum; a partial total would look like a real one.
    if (!lido) return TPosicaoProduto{};
    total.Quantidade += p.Quantidade;
    total.ValorTotal += p.ValorTotal;
    if (total.Quantidade > 0) {
      total.CustoMedio = total.ValorTotal / total.Quantidade;
    } else {
      // A total of zero or less drops its value and cost too, so that they do not weigh on the
      // sub-stocks still to come.
      total = TPosicaoProduto{};
    }
  }
  if (ok) *ok = true;
  return total;
}

double EstQuantidadeEmEstoque(TZQBaseServices& s, int produto, bool* ok) {
  if (ok) *ok = false;
  const QDate hoje = QDate::currentDate();
  auto subestoques = s.createSimpleDS(kQuantidades, {produto, hoje.year(), hoje.month()});
  if (!subestoques->Active()) return 0;
  // The running total restarts from zero whenever it is not above 0, as the position's does.
  double total = 0;
  // Quantities of -3 and then 5 give 5, not 2, because the first step is raised to 0.
  for (subestoques->First(); !subestoques->Eof(); subestoques->Next())
    total = std::max(total + subestoques->FieldByName(QStringLiteral("QUANTIDADE"))->AsFloat(), 0.0);
  if (ok) *ok = true;
  return total;
}

// Texts of another length or with other characters are not GTINs and give false, so internal codes
// pass without complaint. "2000000000014" gives true, as its digit should be 5.
bool GtinComDigitoErrado(const QString& barcode) {
  const QString b = barcode.trimmed();
  static const QList<int> tamanhos = {8, 12, 13, 14};
  if (!tamanhos.contains(b.size())) return false;
  // isDigit also accepts digits of other scripts; the second test keeps to 0 to 9.
  for (const QChar c : b)
    if (!c.isDigit() || c.unicode() > '9') return false;
  return digitoGtin(b.left(b.size() - 1)) != b.back().digitValue();
}

// Counts digits and ignores separators, so "1.01" and "101" are both level 2. An empty code counts
// as a root.
int NivelGrupo(const QString& codigo) {
  const int d = TZQBaseServices::SomenteNumeros(codigo).size();
  if (d == 2 || d == 3) return 2;
  if (d >= 4 && d <= 7) return 3;
  return 1;
}

QString MascaraGrupo(const QString& codigo) {
  switch (NivelGrupo(codigo)) {
    case 2: return QStringLiteral("0.00;0");
    case 3: return QStringLiteral("0.00.00;0");
    default: return {};
  }
}

QString FormataCodigoGrupo(const QString& codigo) {
  const QString digitos = TZQBaseServices::SomenteNumeros(codigo);
  // Just the part before the semicolon describes the places of the digits.
  const QString mascara = MascaraGrupo(digitos).section(QLatin1Char(';'), 0, 0);
  if (mascara.isEmpty()) return digitos;
  QString saida;
  int i = 0;
  for (const QChar m : mascara) {
    // Stops once the digits are used up, which a partly typed code does before the mask ends:
    // "1012" gives "1.01.2". Without it the next 0 of the mask would read past the text.
    if (i >= digitos.size()) break;
    if (m == QLatin1Char('0')) {
      saida += digitos[i++];
    } else {
      saida += m;
    }
  }
  return saida;
}

}  // namespace zq::produtos
