#include "EstMotor.h"

#include "data/ZQConfigSystem.h"
#include "data/ZQIntList.h"
#include "data/ZQSql.h"

#include <QSet>
#include <QSqlRecord>
#include <algorithm>

namespace {

// ---- Movement headers -----------------------------------------------------------------
const QString kInsereMovimento = QStringLiteral(
    "  INSERT INTO ESTMOVICONTROL (\n"
    "    NUMERO,DESCRICAO,DATAOPERACAO,TIPO_OPERACAO,USUARIO,REG_CONFIRMADO)\n"
    "  VALUES (%d,%s,%s,%s,%d,'F');");
const QString kTipoDoMovimento = QStringLiteral("SELECT TIPO_OPERACAO FROM ESTMOVICONTROL WHERE NUMERO = %d");
const QString kUsuarioDoMovimento = QStringLiteral("SELECT USUARIO FROM ESTMOVICONTROL WHERE NUMERO = %d");

// ---- Posting and reversal ---------------------------------------------------------------
const QString kItensPostagem = QStringLiteral(
    "SELECT PRODUTO,SUB_ESTOQUE_ORIGEN,  SUB_ESTOQUE_DESTINO,DATA_MOVIMENTO,TIPO_OPERACAO,COMPETENCIA_ANO,"
    "COMPETENCIA_MES  FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d ORDER BY CODIGO");
const QString kTipoNota = QStringLiteral("SELECT ENTRADA_DEVOLUCAO_SAIDA FROM ESTENTRADANF WHERE CONTROL = %d");
// Follows the order to its invoice and asks whether that invoice still exists. An invoice number
// left in CONTROL_NOTA after the invoice is gone gives no row, so the order does not count as
// linked.
const QString kPedidoVinculado = QStringLiteral(
    "SELECT CONTROL FROM ESTENTRADANF WHERE CONTROL = (SELECT CONTROL_NOTA FROM ESTPEDIDOEXTERNO WHERE CONTROL = %d)");
const QString kProdutoAtivo = QStringLiteral("SELECT FL_ATIVO FROM PRODUTOS WHERE CODIGO = %d");
const QString kSubestoqueAtivo = QStringLiteral("SELECT FL_ATIVO FROM ESTSUBESTOQUE WHERE CODIGO = %d");
const QString kProdutoExiste = QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = %d");
const QString kSubestoqueExiste = QStringLiteral("SELECT COUNT(*) FROM ESTSUBESTOQUE WHERE CODIGO = %d");
// Counts the positive balances of the product over all sub-stocks and all stored months, so a
// count of zero is what means that the stock is empty.
const QString kSubestoqueZerado =
    QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE CODPRODUTO = %d AND QUANTIDADE > 0");
const QString kUnidadeDoProduto = QStringLiteral("SELECT UNIDADE FROM PRODUTOS WHERE CODIGO = %d");
const QString kUnidadeFracionavel =
    QStringLiteral("SELECT COUNT(*) FROM ESTUNIDADE WHERE SIGLA = :SIGLA AND ACEITA_FRACAO = 'T'");
const QString kTransferencia = QStringLiteral("SELECT CONTROL_ENTRADA, CONTROL_SAIDA FROM ESTTRF WHERE CONTROL = %d");
const QString kExisteItemCompetencia = QStringLiteral(
    "SELECT COUNT(*) FROM ESTCOMPETENCIA_ITENS WHERE ANO = %d AND MES = %d AND CD_SUBESTOQUE = %d AND CD_PRODUTO = %d");
const QString kInsereItemCompetencia =
    QStringLiteral("INSERT INTO ESTCOMPETENCIA_ITENS(ANO,MES,CD_SUBESTOQUE,CD_PRODUTO)VALUES(%d,%d,%d,%d)");
const QString kCabecalhoReversao = QStringLiteral(
    "SELECT C.TIPO_OPERACAO,U.CODSUBESTOQUE  FROM ESTMOVICONTROL C INNER JOIN USUARIO U ON (C.USUARIO=U.COD)  "
    "WHERE  C.NUMERO = %d");
const QString kSubestoqueReversao = QStringLiteral(
    "SELECT ESTMOVIQUANTIDADE.SUB_ESTOQUE_DESTINO, ESTMOVIQUANTIDADE.SUB_ESTOQUE_ORIGEN,ESTMOVICONTROL.TIPO_OPERACAO, "
    "ESTMOVIQUANTIDADE.DATA_MOVIMENTO,ESTMOVIQUANTIDADE.CONTROL  FROM ESTMOVIQUANTIDADE  INNER JOIN ESTMOVICONTROL ON "
    "(ESTMOVIQUANTIDADE.CONTROL = ESTMOVICONTROL.NUMERO)  WHERE ESTMOVIQUANTIDADE.CONTROL = %d  GROUP BY "
    "ESTMOVIQUANTIDADE.CONTROL,  ESTMOVIQUANTIDADE.SUB_ESTOQUE_DESTINO,ESTMOVIQUANTIDADE.SUB_ESTOQUE_ORIGEN,  "
    "ESTMOVICONTROL.TIPO_OPERACAO,ESTMOVIQUANTIDADE.DATA_MOVIMENTO");
const QString kApagaTransferencia = QStringLiteral("DELETE FROM ESTTRF WHERE CONTROL = %d");
const QString kApagaMovimentos = QStringLiteral("DELETE FROM ESTMOVIMENTOS WHERE CONTROL = %d");
const QString kApagaCabecalho = QStringLiteral("DELETE FROM ESTMOVICONTROL WHERE NUMERO = %d");
const QString kCodebarTransferencia =
    QStringLiteral("UPDATE EST_LOTE_ESTOQUE_ITENS SET   CD_SUBESTOQUE=%d WHERE CD_BARCODE = %d");
const QString kApagaProdutosPedido = QStringLiteral("DELETE FROM ESTPRODUTOPEDIDOEXTERNO WHERE CONTROL = %d");
const QString kApagaPedido = QStringLiteral("DELETE FROM ESTPEDIDOEXTERNO WHERE CONTROL = %d");
const QString kApagaAdicional = QStringLiteral("DELETE FROM ESTADICIONALMOVIMENTO WHERE CONTROL = %d");
const QString kApagaProdutosSolicitacao = QStringLiteral("DELETE FROM ESTPRODUTOSOLICITACAO WHERE CONTROL = %d");
const QString kApagaSolicitacao = QStringLiteral("DELETE FROM ESTSOLICITACAO WHERE CONTROL = %d");
const QString kApagaPortaria = QStringLiteral("DELETE FROM ESTMOVIPORTARIA WHERE CONTROL = %d");
const QString kApagaItens = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d");
const QString kCodebarDevolvido = QStringLiteral(
    "UPDATE EST_LOTE_ESTOQUE_ITENS SET   IS_UTILIZADO = 'F',CD_SUBESTOQUE=%d,CD_SUBESTOQUE_SAI=NULL, DT_SAIDA=NULL "
    "WHERE CD_BARCODE = %d");
const QString kKitDevolvido = QStringLiteral("update est_kit set fl_status='T' where cd_kit=%d");
const QString kColetaItens =
    QStringLiteral("SELECT PRODUTO,COMPETENCIA_ANO,COMPETENCIA_MES FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d");
const QString kColetaItensCodebar = QStringLiteral(
    "SELECT PRODUTO,COMPETENCIA_ANO,COMPETENCIA_MES,CD_BARCODE,COALESCE(SUB_ESTOQUE_ORIGEN,0) FROM ESTMOVIQUANTIDADE "
    "WHERE CONTROL = %d");
// Finds a kit in status 'U' that contains the unit. kKitDevolvido sets that kit back to 'T' when
// the movement is reversed.
const QString kKitDoCodebar = QStringLiteral(
    "select first 1 k.cd_kit from est_kit k inner join est_kit_itens ki on  (k.cd_kit=ki.cd_kit) where "
    "ki.cd_barcode=%d and k.fl_status='U'");
const QString kNaoConfirmados =
    QStringLiteral("SELECT CONTROL FROM ESTMOVIQUANTIDADE WHERE REG_CONFIRMADO <> 'T' GROUP BY 1");
const QString kNotaFiscal =
    QStringLiteral("SELECT ENTRADA_DEVOLUCAO_SAIDA, FEITO_DEVOLUCAO FROM ESTENTRADANF WHERE CONTROL = %d");
const QString kItensNegativo = QStringLiteral(
    "SELECT PRODUTO, QUANTIDADE,  QUANTIDADE_DEVOLVIDA,COMPETENCIA_ANO,COMPETENCIA_MES,SUB_ESTOQUE_DESTINO FROM "
    "ESTMOVIQUANTIDADE  WHERE CONTROL = %d");
const QString kSaldosPosteriores = QStringLiteral(
    "SELECT ANO, MES FROM ESTPRODUTOESTOQUE WHERE CODPRODUTO = %d AND CODSUBESTOQUE = %d AND "
    "((ANO > %d) OR (ANO = %d AND MES > %d)) ORDER BY ANO, MES");
// Competences after one that hold stored balances: a rebuild of the first may rewrite them.
const QString kCompetenciasPosteriores = QStringLiteral(
    "SELECT DISTINCT ANO, MES FROM ESTPRODUTOESTOQUE WHERE (ANO > %d) OR (ANO = %d AND MES > %d) ORDER BY ANO, MES");
// The oldest date still waiting among the movement's deleted items. MIN answers one row even when
// nothing matches, with a null date, which the caller recognises as an invalid QDate.
const QString kPrimeiroExcluido = QStringLiteral(
    "SELECT MIN(DT_REPROCESSAR) FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE FL_REPROCESSADO = 'F' AND CONTROL = %d");

const QString kMsgPedidoVinculado = QStringLiteral(
    "Este pedido está vinculado a uma nota fiscal de entrada, para que você possa excluí-lo\r\n"
    "é necessário antes, excluir a nota fiscal de entrada !");
const QString kMsgNotaNaoExcluivel = QStringLiteral("Não é possível excluir esta nota fiscal");
const QString kMsgEstoqueNegativo = QStringLiteral("Esta nota não pode ser excluída, pois o estoque ficará negativo");
const QString kOqueCodigoBarras = QStringLiteral("se o estoque é controlado por código de barras");
const QString kMsgOcupado =
    QStringLiteral("Já há uma operação de estoque em andamento; aguarde o seu término para iniciar outra.");

// ---- Competences ------------------------------------------------------------------------
const QString kAbreCompetencia = QStringLiteral("UPDATE ESTCOMPETENCIA SET FL_ATIVO = 'T' WHERE ANO = %d AND MES = %d");
const QString kNovaCompetencia = QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO,MES,FL_ATIVO) VALUES (%d,%d,'T')");
const QString kFechaCompetencia = QStringLiteral("UPDATE ESTCOMPETENCIA SET FL_ATIVO = 'F' WHERE ANO = %d AND MES = %d");
const QString kExisteCompetencia = QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA WHERE ANO = %d AND MES = %d");
const QString kContaAbertas = QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T'");
const QString kAbertasAntigasPrimeiro = QStringLiteral(
    "SELECT ANO, MES, ANO || MES AS ORDEM FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T' ORDER BY 1,2");
const QString kDuasAbertas = QStringLiteral(
    "SELECT FIRST 2 ANO, MES, ANO || MES AS ORDEM FROM ESTCOMPETENCIA WHERE FL_ATIVO = 'T' ORDER BY 3 DESC");
const QString kCarimbaCompetencia = QStringLiteral(
    "UPDATE ESTCOMPETENCIA SET DT_ULTIMA_MOVIMENTACAO = '%s', IS_REPROCESSADO = '%s' WHERE ANO = %d AND MES = %d");
// A competence without items has no date to stamp.
const QString kCarimbaCompetenciaVazia = QStringLiteral(
    "UPDATE ESTCOMPETENCIA SET DT_ULTIMA_MOVIMENTACAO = NULL, IS_REPROCESSADO = '%s' WHERE ANO = %d AND MES = %d");
const QString kUltimoMovimento = QStringLiteral(
    "SELECT FIRST 1 DATA_MOVIMENTO FROM ESTMOVIQUANTIDADE WHERE COMPETENCIA_ANO = %d AND COMPETENCIA_MES = %d "
    "ORDER BY 1 DESC");

// ---- Reprocessing -----------------------------------------------------------------------
const QString kReprocessaProduto = QStringLiteral("SELECT * FROM PP_EST_REPROCESSA_PRODUTO(%d, %d, %d, %d)");
const QString kMesesPosteriores = QStringLiteral(
    "SELECT ANO, MES FROM ESTPRODUTOESTOQUE WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) AND "
    "((ANO > %d) OR (ANO = %d AND MES > %d)) ORDER BY ANO, MES");
const QString kAtualizaItem =
    QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = %s, CUSTOMEDIO_ANTES = %s WHERE (CODIGO = %d);");
const QString kContaSaldo = QStringLiteral(
    "SELECT COUNT(*) FROM ESTPRODUTOESTOQUE WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) AND (ANO = %d) AND "
    "(MES = %d) ");
const QString kInsereSaldo = QStringLiteral(
    "INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO,CODSUBESTOQUE,ANO,MES,QUANTIDADE,CUSTOMEDIO) VALUES "
    "(%d,%d,%d,%d,%s,%s);");
const QString kAtualizaSaldo = QStringLiteral(
    "UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = %s, CUSTOMEDIO = %s WHERE (CODPRODUTO = %d) AND (CODSUBESTOQUE = %d) "
    "AND (ANO = %d) AND (MES = %d);");
const QString kProdutosDoMes = QStringLiteral("SELECT CODIGO, NOME FROM PRODUTOS WHERE DT_CADASTRO <= '%s'");
const QString kSubestoquesDoMes = QStringLiteral("SELECT CODIGO FROM ESTSUBESTOQUE WHERE DT_CADASTRO <= '%s'");
const QString kSumariza = QStringLiteral("SELECT * FROM PP_EST_SUMARIZA_PRODUTO(%d,%d,%d,%d)");
// Wide reprocessing: one walk per product rewrites balance and summary in the database, gathers
// the items' positions (written in key order before the commit) and answers the closing
// position; the product costs are taken from those positions.
const QString kGravaSubestoque = QStringLiteral(
    "SELECT CD_PRODUTO, QUANTIDADE, VALOR, CUSTO FROM PP_EST_GRAVA_SUBESTOQUE(%d, %d, %d, %d, %d)");
// The positions before the items, gathered by those walks, written in key order.
const QString kGravaItensAntes = QStringLiteral("SELECT ITENS FROM PP_EST_GRAVA_ITENS_ANTES");
const QString kPosicoesSubestoque =
    QStringLiteral("SELECT CD_PRODUTO, QUANTIDADE, VALOR, CUSTO FROM PP_EST_POSICOES_SUBESTOQUE(%d, %d, %d)");
const QString kTodosSubestoques = QStringLiteral("SELECT CODIGO FROM ESTSUBESTOQUE");
const QString kMesesPosterioresSubestoque = QStringLiteral(
    "SELECT DISTINCT ANO, MES FROM ESTPRODUTOESTOQUE WHERE (CODSUBESTOQUE = %d) AND ((ANO > %d) OR (ANO = %d AND "
    "MES > %d)) ORDER BY ANO, MES");
// MATCHING on the four scope columns keeps one row per scope: starting the same rebuild again
// renews its start time and user instead of adding a second record.
const QString kRegistraPendente = QStringLiteral(
    "UPDATE OR INSERT INTO EST_REPROCESSAMENTO_PENDENTE (ANO, MES, CD_SUBESTOQUE, CD_PRODUTO, DT_INICIO, CD_USUARIO) "
    "VALUES (%d, %d, %d, %d, %s, %d) MATCHING (ANO, MES, CD_SUBESTOQUE, CD_PRODUTO)");
const QString kLimpaPendente = QStringLiteral(
    "DELETE FROM EST_REPROCESSAMENTO_PENDENTE WHERE ANO = %d AND MES = %d AND CD_SUBESTOQUE = %d AND CD_PRODUTO = %d");
// Used after a whole month was rebuilt: it also removes the records of single sub-stocks or
// products of that month, since the wider run covered them.
const QString kLimpaPendentesDoMes =
    QStringLiteral("DELETE FROM EST_REPROCESSAMENTO_PENDENTE WHERE ANO = %d AND MES = %d");
const QString kPendentes = QStringLiteral(
    "SELECT ANO, MES, CD_SUBESTOQUE, CD_PRODUTO, DT_INICIO FROM EST_REPROCESSAMENTO_PENDENTE ORDER BY DT_INICIO, ANO, "
    "MES");
const QString kMsgCancelado = QStringLiteral("Reprocessamento cancelado.");
const QString kCustosAtuais =
    QStringLiteral("SELECT CODIGO, CUSTO_UNITARIO_MEDIO FROM PRODUTOS WHERE DT_CADASTRO <= '%s'");
const QString kApagaSumario = QStringLiteral(
    "DELETE FROM SUMARIO_MOVIMENTOS_PRODUTO WHERE (CD_SUBESTOQUE = %d) AND (ANO = %d) AND (MES = %d) AND "
    "(CD_PRODUTO = %d)");
// The same list names the columns of the insert and picks the values from the procedure's result,
// so both stay in step whatever the order. A name added here must exist both in
// SUMARIO_MOVIMENTOS_PRODUTO and in the result of PP_EST_SUMARIZA_PRODUTO.
const QStringList kColunasSumario = {
    QStringLiteral("VL_ENTRADAS_ENF"), QStringLiteral("QT_ENTRADAS_ENF"), QStringLiteral("VL_ENTRADAS_ENF_DEV"),
    QStringLiteral("QT_ENTRADAS_ENF_DEV"), QStringLiteral("VL_ENTRADAS_EAC"), QStringLiteral("QT_ENTRADAS_EAC"),
    QStringLiteral("VL_ENTRADAS_ETR"), QStringLiteral("QT_ENTRADAS_ETR"), QStringLiteral("VL_SAIDAS_SPA"),
    QStringLiteral("QT_SAIDAS_SPA"), QStringLiteral("VL_SAIDAS_SPA_DEV"), QStringLiteral("QT_SAIDAS_SPA_DEV"),
    QStringLiteral("VL_SAIDAS_SCO"), QStringLiteral("QT_SAIDAS_SCO"), QStringLiteral("VL_SAIDAS_SCO_DEV"),
    QStringLiteral("QT_SAIDAS_SCO_DEV"), QStringLiteral("VL_SAIDAS_SAC"), QStringLiteral("QT_SAIDAS_SAC"),
    QStringLiteral("VL_SAIDAS_STR"), QStringLiteral("QT_SAIDAS_STR"), QStringLiteral("VL_SAIDAS_PDV"),
    QStringLiteral("QT_SAIDAS_PDV")};
// The operation type comes from the header through the inner join, so these entries can be found
// only while the movement's header exists. A reversal must work through them before it deletes the
// header.
const QString kItensExcluidos = QStringLiteral(
    "SELECT SEQ, TIPO_OPERACAO, CD_PRODUTO, CD_SUBESTOQUE, DT_REPROCESSAR FROM ESTMOVIQUANTIDADE_EXCLUSAO INNER JOIN "
    "ESTMOVICONTROL ON (CONTROL = NUMERO) WHERE FL_REPROCESSADO = 'F' AND CONTROL = %d");
const QString kMarcaReprocessado = QStringLiteral("UPDATE ESTMOVIQUANTIDADE_EXCLUSAO SET FL_REPROCESSADO = 'T' WHERE SEQ = %d");
const QString kItensExcluidosCodebar = QStringLiteral(
    "SELECT SEQ,LOTE,TIPO_OPERACAO,CD_PRODUTO, CD_SUBESTOQUE,DT_REPROCESSAR FROM ESTMOVIQUANTIDADE_EXCLUSAO  INNER JOIN "
    "ESTMOVICONTROL ON (CONTROL = NUMERO)  WHERE FL_REPROCESSADO = 'F' AND CONTROL = %d");
// The integers are formatted into the text while the lot is bound as a parameter, since a lot is
// free text and may contain quotes.
const QString kApagaLote = QStringLiteral("DELETE FROM EST_LOTE_ESTOQUE WHERE CD_PRODUTO = %d AND CONTROL = %d AND LOTE = ?");
const QString kLotesACadastrar = QStringLiteral(
    "SELECT LOTE,DT_VALIDADE,CONTROL,CD_USUARIO_FRAC  FROM PP_EST_GET_LOTES('%s','%s') WHERE STATUS = 'C' AND "
    "CD_PRODUTO = %d");
const QString kInsereLote = QStringLiteral(
    "INSERT INTO EST_LOTE_ESTOQUE (CD_PRODUTO, LOTE, VALIDADE, STATUS, CONTROL, CD_USUARIO_FRACAO) "
    "VALUES (?, ?, ?, 'T', ?, ?)");
const QString kCodebarInconsistentes =
    QStringLiteral("select cd_barcode_atual,cd_subestoque_atual  from pp_est_codebartrfinconsistente(%d)");
const QString kCodebarAjusta = QStringLiteral("update est_lote_estoque_itens set  cd_subestoque=%d where cd_barcode=%d");

// ---- Costs and sale prices --------------------------------------------------------------
const QString kAtualizaCustoProduto = QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = %s WHERE (CODIGO = %d);");
const QString kCustoMedio = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_PRODUTO(%d,%d,%d)");
const QString kCustoUltimaCompra = QStringLiteral("SELECT CUSTO FROM PP_EST_CALC_CUSTO_ULT_COM(%d)");
const QString kProdutoReferencia = QStringLiteral("SELECT CD_PRODUTO_HOSP FROM PRODUTOS WHERE CODIGO = %d");
const QString kCustoReferencia = QStringLiteral("SELECT CUSTO FROM PP_EST_CB_GETCUSTOREF(%d,%d)");
const QString kValorTerceiro =
    QStringLiteral("SELECT VALOR FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND CD_CONVENIO = %d");
const QString kConvenioTransacao = QStringLiteral("SELECT CODCONVENIO FROM ESTMOVIMENTOS WHERE CONTROL = %d");
const QString kPrecosDosItens = QStringLiteral(
    "SELECT FAT_CONF_PRODUTO_PRECO.VALOR,  ESTMOVIQUANTIDADE.CODIGO FROM ESTMOVIQUANTIDADE  INNER JOIN "
    "FAT_CONF_PRODUTO_PRECO ON (ESTMOVIQUANTIDADE.PRODUTO = FAT_CONF_PRODUTO_PRECO.CD_PRODUTO AND  "
    "FAT_CONF_PRODUTO_PRECO.CD_CONVENIO = %d) WHERE ESTMOVIQUANTIDADE.CONTROL = %d");
const QString kGravaPrecoItem = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET PRECO_DE_VENDA = '%s' WHERE (CODIGO = %d)");
const QString kPrecoProdutoConvenio = QStringLiteral(
    "SELECT METODO_CALCULO,PERCENTUAL_VENDA,VALOR  FROM FAT_CONF_PRODUTO_PRECO WHERE CD_PRODUTO = %d AND "
    "CD_CONVENIO = %d");
const QString kPrecosDoProduto = QStringLiteral(
    "SELECT METODO_CALCULO,PERCENTUAL_VENDA,  VALOR,CD_CONVENIO FROM FAT_CONF_PRODUTO_PRECO  INNER JOIN CONVENIOS ON "
    "(COD = CD_CONVENIO) WHERE CD_PRODUTO = %d AND ATIVO  = 'T'");
const QString kConveniosAtivos = QStringLiteral("SELECT COD FROM CONVENIOS WHERE ATIVO = 'T'");
const QString kProdutosAtivos = QStringLiteral("SELECT CODIGO FROM VW_PRODUTOS WHERE STATUS = 'T'");

// ---- Deleted-item log and returns -------------------------------------------------------
const QString kItemDoProduto = QStringLiteral(
    "SELECT SUB_ESTOQUE_ORIGEN,SUB_ESTOQUE_DESTINO,TIPO_OPERACAO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %d AND "
    "PRODUTO = %d");
const QString kDataDoItem = QStringLiteral("SELECT DATA_MOVIMENTO FROM ESTMOVIQUANTIDADE WHERE PRODUTO = %d AND CONTROL = %d");
const QString kInsereExclusao = QStringLiteral(
    "  INSERT INTO ESTMOVIQUANTIDADE_EXCLUSAO (\n"
    "    SEQ,CONTROL,CD_PRODUTO,CD_LOG,CD_SUBESTOQUE,DT_REPROCESSAR,FL_REPROCESSADO)\n"
    "  VALUES (%d,%d,%d,%d,%d,'%s','F')");
const QString kInsereExclusaoCodebar = QStringLiteral(
    "  INSERT INTO ESTMOVIQUANTIDADE_EXCLUSAO (\n"
    "    SEQ,CONTROL,CD_PRODUTO,CD_LOG,CD_SUBESTOQUE,DT_REPROCESSAR,FL_REPROCESSADO,LOTE)\n"
    "  VALUES (%d,%d,%d,%d,%d,'%s','F',?)");
const QString kApagaItem = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE WHERE CODIGO = %d");
const QString kApagaExclusoes = QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE_EXCLUSAO WHERE CONTROL = %d");
const QString kInsereDevolucao = QStringLiteral(
    "  INSERT INTO EST_DEVOLUCOES_MOVIMENTOS (\n"
    "    ID,CD_ITEM,DT_DEVOLUCAO,QT_DEVOLVIDA,CD_LOG)\n"
    "  VALUES (%d,%d,'%s',%s,%d);");
const QString kTotalDevolvido = QStringLiteral(
    "SELECT SUM(QT_DEVOLVIDA) FROM EST_DEVOLUCOES_MOVIMENTOS WHERE CD_ITEM = %d AND REG_CONFIRMADO = 'T'");
const QString kCompetenciaDoItem = QStringLiteral(
    "SELECT PRODUTO, COMPETENCIA_MES, COMPETENCIA_ANO, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, TIPO_OPERACAO, CONTROL "
    "FROM ESTMOVIQUANTIDADE WHERE CODIGO = %d");
const QString kAtualizaDevolvida = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = %s WHERE CODIGO = %d");
const QString kDevolvidaCodebar = QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE_DEVOLVIDA = 1 WHERE CODIGO = %d");

// Products a wide reprocessing hands to the database in one call, between which the screen is
// kept responsive and the gauge advanced.
constexpr qsizetype kProdutosPorChamada = 500;

QString sql(double v) { return TZQBaseServices::FormataValorSQL(v); }

// A competence column holding 0 falls back to the movement's date, year and month each on its own.
// A movement of 10 March 2024 with both columns at 0 belongs to 2024/3.
int anoOuData(int ano, const QDate& data) { return ano != 0 ? ano : data.year(); }
int mesOuData(int mes, const QDate& data) { return mes != 0 ? mes : data.month(); }

// Adds the text's lines to the list, one statement each.
void acrescentaLinhas(QStringList& lista, const QString& texto) {
  // The sale price methods return several statements joined by line breaks. They are split here
  // because the list holds one statement per entry.
  for (const QString& linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    if (!linha.trimmed().isEmpty()) lista << linha;
}

}  // namespace

// A wide reprocessing of one competence. Each sub-stock runs in a transaction of its own: a
// failure undoes only the sub-stock it happened in and stops the work; a cancel request
// undoes the sub-stock it interrupts and stops.
struct TEstMotor::TLoteReprocesso {
  int ano = 0, mes = 0;
  int subestoque = 0, produto = 0;  // the recorded scope (0: all)
  // Stays empty for a run limited to one product. The code order matters: reprocessaSubestoque
  // hands each group to the database as a range from its first to its last code.
  QList<int> produtos;  // registered by the first day of the competence, in code order
  // Closing positions of the sub-stocks reprocessed: sub-stock -> competence (year * 12 +
  // month - 1) -> product.
  QHash<int, QHash<int, QHash<int, TPosicaoProduto>>> fechamentos;
  // The latest competence rebuilt (as year * 12 + month - 1); the costs are taken there.
  int ultimo = 0;
  // Held as year * 12 + month - 1, so competences compare and sort as plain integers. 2024/3
  // becomes 2024 * 12 + 2 = 24290; dividing gives back 24290 / 12 = 2024 and 24290 % 12 + 1 = 3.
  QSet<int> competencias;  // every competence rebuilt, for the stamps
  bool reprocessou = false;  // some sub-stock was reprocessed
  bool registrado = false;   // the pending record was written
};

TEstMotor::TOperacaoLonga::TOperacaoLonga(TEstMotor& m) : FMotor(m), FRecusada(m.FOcupado) {
  if (FRecusada) return;
  m.FOcupado = true;
  m.FCancelar = false;
  m.FCancelado = false;
}

TEstMotor::TOperacaoLonga::~TOperacaoLonga() {
  if (FRecusada) return;
  FMotor.FOcupado = false;
  FMotor.FCodigoBarras.reset();
  FMotor.liberaTravas();
}

// A zero sub-stock reads as all sub-stocks and a zero product is left out. Month 3 of 2024 for
// sub-stock 5 gives "03/2024, subestoque 5, iniciado em" followed by the start time.
QString TEstReprocessoPendente::Descricao() const {
  QString escopo = SubEstoque > 0 ? QStringLiteral("subestoque %1").arg(SubEstoque) : QStringLiteral("todos os subestoques");
  if (Produto > 0) escopo += QStringLiteral(", produto %1").arg(Produto);
  return QStringLiteral("%1/%2, %3, iniciado em %4")
      .arg(Mes, 2, 10, QLatin1Char('0'))
      .arg(Ano)
      .arg(escopo, Inicio.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
}

TEstMotor::TEstMotor() { FormCreate(); }

TEstMotor::~TEstMotor() = default;

// Creating the engine already writes to the database: the current month's competence is created if
// needed and opened, which may close older ones.
void TEstMotor::FormCreate() {
  AbreCompetencia();
  FInfoMateriais = GloGetConfZQMateriais();
}

void TEstMotor::Informa(const QString& Texto) {
  qCInfo(lcZqEstoque) << Texto;
  ++FAvisos;
  if (FMensagens) FMensagens(Texto);
}

// Reports that something could not be verified and answers false in every case. Yes-or-no methods
// choose their cautious answer with it: those where "yes" blocks the user return !recusa, the
// others return recusa directly.
bool TEstMotor::recusa(const QString& oque, const QString& motivo) {
  Informa(NaoFoiPossivelVerificar(oque, motivo));
  return false;
}

bool TEstMotor::recusaOcupado() {
  FLastError = kMsgOcupado;
  Informa(kMsgOcupado);
  return false;
}

// Three outcomes: on, off, or not readable. A failed read is handed back as a reason and not taken
// for "off", because the two modes of stock control write different tables.
TEstMotor::TResposta TEstMotor::codigoBarras() {
  if (FCodigoBarras) return {*FCodigoBarras, {}};
  const TConfigSystem config(Connection(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("FL_CONTROLA_CODIGO_BARRAS"), 1);
  const QString valor = config.GetValor().trimmed();
  if (!config.LastError().isEmpty()) return {false, config.LastError()};
  const bool ligado = valor == QLatin1String("T");
  // Within a running operation the first answer is kept, so all its steps follow the same mode
  // even if the configuration changes meanwhile. Outside one it is read on every call.
  if (FOcupado) FCodigoBarras = ligado;
  return {ligado, {}};
}

// The list comes back empty whether the statements succeeded or not, so callers can go on filling
// the same list for the next batch without sending the first one twice.
bool TEstMotor::executaLista(QStringList& lista) {
  const bool ok = ExecQuery(lista, 200);
  lista.clear();
  return ok;
}

// Asking again for a competence already held succeeds at once, so nested steps may lock freely. A
// lock stays in FTravas until liberaTravas, which normally runs when the operation ends. When the
// lock is not obtained, the reason is left in FLastError and the locks taken earlier remain.
bool TEstMotor::trava(int ano, int mes) {
  const auto chave = std::make_pair(ano, mes);
  if (FTravas.count(chave)) return true;
  auto t = std::make_unique<TEstTravaCompetencia>(Connection(), ano, mes, FEsperaTrava);
  if (!t->Obtida()) {
    FLastError = t->Motivo();
    return false;
  }
  FTravas.emplace(chave, std::move(t));
  return true;
}

void TEstMotor::liberaTravas() { FTravas.clear(); }

// ---------------------------------------------------------------------------------------
// Operation types and movement headers

TStrOperacao TEstMotor::GetTPOperacao(TOperacao Operacao, const TStrOperacao& Atual) const {
  // The enumeration value is used as the index into the catalogue, so the catalogue must list the
  // operations in the order of TOperacao. A value outside it returns Atual unchanged, which by its
  // text shows whether anything was found.
  const int i = static_cast<int>(Operacao);
  if (i < 0 || i >= kTOperacaoCount) return Atual;
  return EstCatalogoOperacoes()[static_cast<size_t>(i)];
}

TOperacao TEstMotor::GetTPOperacao(const QString& Codigo) const { return estGetTpOperacao(Codigo); }

// These groups are ranges over the declaration order of TOperacao. A new operation belongs between
// the two limits of its group; put elsewhere it would be posted as another kind of movement, or as
// none.
bool TEstMotor::IsEntrada(TOperacao Operacao) const { return Operacao >= opETR && Operacao <= opEMP; }
bool TEstMotor::IsSaida(TOperacao Operacao) const { return Operacao >= opSPA && Operacao <= opSAD; }
bool TEstMotor::IsTransferenciaInterna(TOperacao Operacao) const { return Operacao == opTRF; }
bool TEstMotor::IsRequisicao(TOperacao Operacao) const { return Operacao >= opRPA && Operacao <= opRCO; }

// The overloads for text trim the code and raise it to upper case first, so a padded or lower case
// code from the database falls into the same group.
bool TEstMotor::IsEntrada(const QString& Operacao) const {
  return IsEntrada(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TEstMotor::IsSaida(const QString& Operacao) const {
  return IsSaida(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TEstMotor::IsTransferenciaInterna(const QString& Operacao) const {
  return IsTransferenciaInterna(GetTPOperacao(Operacao.toUpper().trimmed()));
}
bool TEstMotor::IsRequisicao(const QString& Operacao) const {
  return IsRequisicao(GetTPOperacao(Operacao.toUpper().trimmed()));
}

int TEstMotor::GeraProximoControl() {
  return GeraProximoRegistro(QStringLiteral("GEN_ESTMOVICONTROL_ID"), 1);
}

// An operation without a code in the catalogue gets 0 and no number is drawn from the generator.
// The new header starts with REG_CONFIRMADO at 'F'.
int TEstMotor::EstGetNovoMovimentoByOperacao(TOperacao Operacao) {
  const TStrOperacao str = GetTPOperacao(Operacao);
  if (str.Codigo.isEmpty()) return 0;
  const int numero = GeraProximoControl();
  const QString agora = QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
  ExecQuery(kInsereMovimento,
            {numero, QuotedStr(str.Descricao), QuotedStr(agora), QuotedStr(str.Codigo), GetUserConnected()});
  return numero;
}

TOperacao TEstMotor::GetOperacaoDoControl(int Control) {
  return GetTPOperacao(ResultValue(kTipoDoMovimento, {Control}, QMetaType::QString).toString());
}

int TEstMotor::GetUsuarioDoControl(int Control) {
  return ResultValue(kUsuarioDoMovimento, {Control}, QMetaType::Int).toInt();
}

int TEstMotor::getAcertoEstoque(int Control, TOperacaoEfetuada Operacao) {
  return estGetAcertoEstoque(*this, Control, Operacao);
}
int TEstMotor::getAcertoEstoqueItens(int Control, int Produto) {
  return estGetAcertoEstoqueItens(*this, Control, Produto);
}
QList<int> TEstMotor::getAcertoEstoqueItensList(int Control) {
  return estGetAcertoEstoqueItensList(*this, Control);
}

// ---------------------------------------------------------------------------------------
// Posting and reversal

bool TEstMotor::travaDesde(int ano, int mes) {
  // Without a real year and month there is nothing to lock, as for a movement without items, and
  // that counts as success.
  if (ano <= 0 || mes <= 0) return true;
  // Every later competence with stored balances is locked too, because the rebuild may rewrite it.
  // Starting at 2024/3 with balances in 2024/4 and 2024/6, three locks are taken. They are
  // requested oldest first, so two runs that overlap ask for them in the same sequence.
  QList<std::pair<int, int>> competencias{{ano, mes}};
  zq::sql::Linhas posteriores;
  if (!seleciona(kCompetenciasPosteriores, {ano, ano, mes}, posteriores)) return false;
  for (const QVariantList& r : posteriores.rows) competencias << std::make_pair(r[0].toInt(), r[1].toInt());
  for (const auto& [a, m] : competencias)
    if (!trava(a, m)) return false;
  return true;
}

// Posts a movement: with bar codes it refreshes only the average costs of the products, otherwise
// it rebuilds each product's balance from the movement's competence onward. It then settles the
// items deleted from the movement and, for some exits, writes the sale prices. All of it is
// committed together, and a false result leaves nothing written.
bool TEstMotor::GravaNoEstoque(int Control) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  const TResposta devolucao = notaDevolucao(Control);
  if (devolucao.falhou()) return recusa(QStringLiteral("se o movimento %1 é uma nota de devolução").arg(Control), devolucao.motivo);
  auto itens = createSimpleDS(kItensPostagem, {Control});
  if (!itens->Active()) return recusa(QStringLiteral("os itens do movimento %1").arg(Control), LastError());
  const TResposta barras = codigoBarras();
  if (barras.falhou()) return recusa(kOqueCodigoBarras, barras.motivo);
  const bool codigoBarras = barras.valor;
  int ano = 0, mes = 0, subestoque = 0;
  TOperacao operacao = opDesconhecida;
  // The first item decides the competence, the operation and the sub-stock for the whole movement.
  // A movement without items keeps the operation unknown, so nothing of its own is rebuilt, but
  // its deleted items are still settled below.
  if (!itens->IsEmpty()) {
    itens->First();
    const QDate dataMovimento = itens->FieldByName(QStringLiteral("DATA_MOVIMENTO"))->AsDate();
    mes = mesOuData(itens->FieldByName(QStringLiteral("COMPETENCIA_MES"))->AsInteger(), dataMovimento);
    ano = anoOuData(itens->FieldByName(QStringLiteral("COMPETENCIA_ANO"))->AsInteger(), dataMovimento);
    operacao = GetTPOperacao(itens->FieldByName(QStringLiteral("TIPO_OPERACAO"))->AsString());
    // An entry works on the destination sub-stock. A return invoice is recorded as an entry too,
    // yet it takes goods out, so it uses the origin like an exit.
    subestoque = (IsEntrada(operacao) && !devolucao.valor)
                     ? itens->FieldByName(QStringLiteral("SUB_ESTOQUE_DESTINO"))->AsInteger()
                     : itens->FieldByName(QStringLiteral("SUB_ESTOQUE_ORIGEN"))->AsInteger();
  }
  const bool entrada = IsEntrada(operacao);
  // Only goods really coming in can change the average cost and the prices based on it; an exit or
  // a return invoice is rebuilt without touching them.
  const bool comCusto = entrada && !devolucao.valor;
  const bool reprocessa = !codigoBarras && (entrada || IsSaida(operacao));
  // The competence is locked before the transaction begins, so that the transaction sees
  // what the holder of the lock wrote.
  if (!codigoBarras) {
    zq::sql::Linhas primeiro;
    if (!seleciona(kPrimeiroExcluido, {Control}, primeiro))
      return recusa(QStringLiteral("os itens excluídos do movimento %1").arg(Control), LastError());
    const QDate excluido = primeiro.rows.isEmpty() ? QDate() : primeiro.rows[0][0].toDate();
    // Deleted items dated in an older month than the movement need their locks first, which keeps
    // the oldest-first sequence. With the movement in 2024/5 and a deleted item from 2024/3,
    // locking starts at March, and the call for May below then finds those locks already held.
    // When the movement itself rebuilds nothing, the deleted item's month is locked in any case.
    if (excluido.isValid() && (!reprocessa || QDate(ano, mes, 1) > QDate(excluido.year(), excluido.month(), 1))) {
      if (!travaDesde(excluido.year(), excluido.month())) return Informa(LastError()), false;
    }
  }
  if (reprocessa && !travaDesde(ano, mes)) return Informa(LastError()), false;

  // Every return false from here on leaves the transaction without a commit, and all that was
  // written since is undone.
  zq::sql::Transacao transacao(Connection());
  QStringList lista;
  // Every item shares the competence and sub-stock: a product is rebuilt once per posting.
  QSet<int> reprocessados;
  for (itens->First(); !itens->Eof(); itens->Next()) {
    const int produto = itens->FieldByName(QStringLiteral("PRODUTO"))->AsInteger();
    if (codigoBarras) {
      // Returns the statement without running it. An empty text means that the cost could not be
      // read, and the posting is refused instead of storing a wrong cost.
      const QString custo = AtualizaPrecoUnitarioMedioDoProduto(produto, ano, mes);
      if (custo.isEmpty()) return recusa(QStringLiteral("o custo médio do produto %1").arg(produto), LastError());
      lista << custo;
    } else if (reprocessa && !reprocessados.contains(produto)) {
      reprocessados.insert(produto);
      if (!reprocessaEstoque(produto, subestoque, ano, mes, comCusto, comCusto)) return false;
      // Notes in ESTCOMPETENCIA_ITENS that this product was touched in this competence and
      // sub-stock. A mark that is already there counts as success.
      if (!marcaItemAlterado(subestoque, ano, mes, produto)) return false;
    }
  }
  if (!codigoBarras) {
    if (!reprocessaItensExcluidos(Control)) return false;
    // The range from opSPA to opSCO relies on the order of TOperacao, like the group tests above.
    // These exits keep the plan's sale price in each item.
    if (operacao >= opSPA && operacao <= opSCO && !GravaPrecoDeVendaEstmoviquantidade(Control)) return false;
  } else if (!ReprocessaItensCodebarExcluidos(Control)) {
    return false;
  }
  // Holds only the cost updates of the bar code mode; in the other mode the costs were already
  // written by the rebuild.
  if (!lista.isEmpty() && !executaLista(lista)) return false;
  return transacao.Commit(&FLastError);
}

namespace {
// What a reversal gathers from the movement's items.
struct TColeta {
  // Products, years and months are gathered in separate lists, not as pairs, and the reversal
  // later goes through their combinations.
  TZQIntList produtos, anos, meses, origens, kits;
  QList<int> codebars;
  TColeta() {
    for (TZQIntList* l : {&produtos, &anos, &meses, &origens, &kits}) l->SetSorted(true);
  }
};
}  // namespace

// Takes the claim once for the whole reversal. Reversing a transfer calls excluiDoEstoque again
// for each of its halves, and a second claim there would be refused.
bool TEstMotor::ExcluiDoEstoque(int Control) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  return excluiDoEstoque(Control);
}

// Reverses a movement in four stages: read all that is needed, ask the guards, lock, then delete
// and rebuild in one transaction. The reads come first because the deletes remove the rows that
// tell which products, competences and bar codes are affected.
bool TEstMotor::excluiDoEstoque(int Control) {
  const QString oque = QStringLiteral("o movimento %1").arg(Control);
  QString codigo;
  int subestoqueUsuario = 0;
  {
    auto cabecalho = createSimpleDS(kCabecalhoReversao, {Control});
    if (!cabecalho->Active()) return recusa(oque, LastError());
    // Without a header there is no movement to reverse. Leftover entries of its deleted items are
    // still cleared, but the answer is false.
    if (cabecalho->IsEmpty()) {
      excluiItensExcluidos(Control);
      return false;
    }
    codigo = cabecalho->Fields(0)->AsString().toUpper().trimmed();
    subestoqueUsuario = cabecalho->Fields(1)->AsInteger();
  }
  const TOperacao operacao = GetTPOperacao(codigo);
  const bool entrada = IsEntrada(operacao);
  const bool movimenta = entrada || IsSaida(operacao);
  const TResposta barras = codigoBarras();
  if (barras.falhou()) return recusa(kOqueCodigoBarras, barras.motivo);
  const bool codigoBarras = barras.valor;

  int subestoque = subestoqueUsuario;
  if (movimenta) {
    auto ds = createSimpleDS(kSubestoqueReversao, {Control});
    if (!ds->Active()) return recusa(QStringLiteral("o subestoque do movimento %1").arg(Control), LastError());
    subestoque = 0;
    if (!ds->IsEmpty()) {
      // Whether a note is a return is asked only for entries. For an exit the empty answer stands,
      // and the origin sub-stock is used.
      const TResposta devolucao = entrada ? notaDevolucao(Control) : TResposta{};
      if (devolucao.falhou())
        return recusa(QStringLiteral("se o movimento %1 é uma nota de devolução").arg(Control), devolucao.motivo);
      subestoque = (entrada && !devolucao.valor) ? ds->Fields(0)->AsInteger() : ds->Fields(1)->AsInteger();
    }
  }

  // The items are gathered before anything is written: a read that fails refuses the reversal.
  TColeta coleta;
  // Orders and requisitions do not move stock, so they have no items to gather here.
  if (operacao != opPDI && !IsRequisicao(operacao)) {
    auto ds = createSimpleDS(codigoBarras ? kColetaItensCodebar : kColetaItens, {Control});
    if (!ds->Active()) return recusa(QStringLiteral("os itens do movimento %1").arg(Control), LastError());
    for (ds->First(); !ds->Eof(); ds->Next()) {
      coleta.produtos.Add(ds->Fields(0)->AsInteger());
      coleta.anos.Add(ds->Fields(1)->AsInteger());
      coleta.meses.Add(ds->Fields(2)->AsInteger());
      if (!codigoBarras) continue;
      const int codebar = ds->Fields(3)->AsInteger();
      coleta.origens.Add(ds->Fields(4)->AsInteger());
      if (codebar <= 0) continue;
      coleta.codebars << codebar;
      // ok separates "this unit is in no kit" from a read that failed. Only the second refuses the
      // reversal; going on would leave the kit marked as used.
      bool ok = false;
      const int kit = ResultValue(kKitDoCodebar, {codebar}, QMetaType::Int, &ok).toInt();
      if (!ok) return recusa(QStringLiteral("o kit da unidade %1").arg(codebar), LastError());
      if (kit > 0) coleta.kits.Add(kit);
    }
  }
  // Halves that are not found stay at -1, a number that no movement has. The reversal then finds
  // no header for them and treats them as already gone.
  int entradaTrf = -1, saidaTrf = -1;
  if (operacao == opTRF) {
    auto ds = createSimpleDS(kTransferencia, {Control});
    if (!ds->Active()) return recusa(QStringLiteral("as metades da transferência %1").arg(Control), LastError());
    if (!ds->IsEmpty()) {
      entradaTrf = ds->Fields(0)->AsInteger();
      saidaTrf = ds->Fields(1)->AsInteger();
    }
  }
  // The guards of the invoice and of the order.
  if (operacao == opPDI) {
    // An unreadable answer refuses the deletion just as a linked invoice does, only with another
    // message.
    const TResposta vinculado = pedidoVinculado(Control);
    if (vinculado.falhou()) return recusa(QStringLiteral("se o pedido %1 está vinculado a uma nota fiscal").arg(Control), vinculado.motivo);
    if (vinculado.valor) {
      Informa(kMsgPedidoVinculado);
      return false;
    }
  }
  bool notaRecusada = false;
  // An invoice has two guards, asked in this order: its type and return status must allow the
  // deletion, and the balances must bear the loss of its goods. The second is costlier, as it
  // reads a position for each item and later month, so it runs only when the first one passes.
  if (operacao == opENF) {
    const TResposta posso = possoExcluirNota(Control);
    if (posso.falhou()) return recusa(QStringLiteral("se a nota fiscal %1 pode ser excluída").arg(Control), posso.motivo);
    if (!posso.valor) {
      Informa(kMsgNotaNaoExcluivel);
      notaRecusada = true;
    } else {
      const TResposta negativo = estoqueFicaNegativo(Control);
      if (negativo.falhou())
        return recusa(QStringLiteral("o saldo que a exclusão da nota fiscal %1 deixaria").arg(Control), negativo.motivo);
      if (negativo.valor) {
        Informa(kMsgEstoqueNegativo);
        notaRecusada = true;
      }
    }
    // A refused invoice is left as it stands: nothing of it changed, so nothing is rebuilt.
    if (notaRecusada) return false;
  }

  // The competences are locked before the transaction begins.
  if (movimenta && !codigoBarras) {
    // Years and months are combined freely, which covers at least every competence used. Items in
    // 2023/12 and 2024/1 lead to 2023/1, 2023/12, 2024/1 and 2024/12. The rebuild at the end goes
    // through the same combinations, so the locks taken here match it.
    for (int ano : coleta.anos.Items())
      for (int mes : coleta.meses.Items())
        if (!travaDesde(ano, mes)) return Informa(LastError()), false;
  }

  // The deletes and the rebuild of the balances stand or fall together.
  zq::sql::Transacao transacao(Connection());
  // Has to come before the header is deleted: the query for the deleted items joins
  // ESTMOVICONTROL, and without the header their pending rebuild would not be found.
  if (!excluiItensExcluidos(Control)) return false;
  QStringList lista;
  bool excluido = false;
  bool reprocessa = movimenta;
  switch (operacao) {
    // A transfer is a header over two movements, one entry and one exit. Its own rows go first,
    // then each half is reversed by a recursive call that rebuilds its own balances, so the
    // transfer rebuilds nothing itself.
    case opTRF: {
      lista << Format(kApagaTransferencia, {Control}) << Format(kApagaMovimentos, {Control})
            << Format(kApagaCabecalho, {Control});
      if (codigoBarras)
        for (int origem : coleta.origens.Items())
          for (int codebar : coleta.codebars) lista << Format(kCodebarTransferencia, {origem, codebar});
      // A half of the transfer that no longer exists has nothing left to reverse.
      auto reverteMetade = [this](int control) {
        const TZQVerificacao r = ResultIsEmpty(kCabecalhoReversao, {control});
        if (r.Falhou()) return recusa(QStringLiteral("a metade %1 da transferência").arg(control), r.Motivo());
        return r.SemLinhas() || excluiDoEstoque(control);
      };
      // The steps are chained, so a failure in either half returns false below and the outer
      // transaction is not committed.
      excluido = executaLista(lista) && reverteMetade(entradaTrf) && reverteMetade(saidaTrf);
      reprocessa = false;
      break;
    }
    case opPDI:
      lista << Format(kApagaProdutosPedido, {Control}) << Format(kApagaPedido, {Control})
            << Format(kApagaCabecalho, {Control});
      excluido = executaLista(lista);
      reprocessa = false;
      break;
    case opRPA:
    case opRSE:
    case opRCO:
      lista << Format(kApagaAdicional, {Control}) << Format(kApagaProdutosSolicitacao, {Control})
            << Format(kApagaSolicitacao, {Control}) << Format(kApagaCabecalho, {Control});
      excluido = executaLista(lista);
      reprocessa = false;
      break;
    case opENF:
      lista << Format(kApagaCabecalho, {Control});
      excluido = executaLista(lista);
      break;
    // The detail rows are deleted before the header they refer to. With bar codes, the units go
    // back to the origin sub-stock as unused with their exit data cleared, and the kits that held
    // them become available again.
    default:  // every other operation, unknown codes included
      lista << Format(kApagaPortaria, {Control}) << Format(kApagaItens, {Control}) << Format(kApagaMovimentos, {Control})
            << Format(kApagaCabecalho, {Control});
      if (codigoBarras) {
        for (int origem : coleta.origens.Items())
          for (int codebar : coleta.codebars) lista << Format(kCodebarDevolvido, {origem, codebar});
        for (int kit : coleta.kits.Items()) lista << Format(kKitDevolvido, {kit});
      }
      excluido = executaLista(lista);
      break;
  }
  if (!excluido) return false;
  // Runs after the deletes, because the balances are computed from the items that remain. In bar
  // code mode reprocessaEstoque returns at once with success.
  if (reprocessa)
    for (int ano : coleta.anos.Items())
      for (int mes : coleta.meses.Items())
        for (int produto : coleta.produtos.Items())
          if (!reprocessaEstoque(produto, subestoque, ano, mes, entrada, entrada)) return false;
  return transacao.Commit(&FLastError);
}

// Reverses every movement that still has unconfirmed items and returns how many were reversed. One
// that cannot be reversed is passed over and the others go on. A refusal comes back as 0, since
// the false of recusa converts to it.
int TEstMotor::ExcluiDoEstoqueRegistrosNaoConfirmados() {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  QList<int> controles;
  {
    auto ds = createSimpleDS(kNaoConfirmados);
    if (!ds->Active()) return recusa(QStringLiteral("os movimentos não confirmados"), LastError());
    // The numbers are copied and the dataset closed before the first reversal, since the reversals
    // delete from the very table being read.
    for (ds->First(); !ds->Eof(); ds->Next()) controles << ds->Fields(0)->AsInteger();
  }
  int excluidos = 0;
  for (int control : controles) {
    if (excluiDoEstoque(control)) ++excluidos;
    // Each movement is reversed in a transaction of its own, so its locks are of no use to the
    // next one and would only keep other users waiting.
    liberaTravas();
  }
  return excluidos;
}

// The invoice's items take from the sub-stock they entered: its balance at the close of the
// item's competence, and of every later one that holds a stored balance there, must stay
// at or above the quantity deleted.
TEstMotor::TResposta TEstMotor::estoqueFicaNegativo(int control) {
  // Bar code mode keeps no monthly balances through this engine, so the question is answered with
  // no.
  if (controlaCodigoBarras()) return {};
  zq::sql::Linhas itens;
  if (!seleciona(kItensNegativo, {control}, itens)) return {false, LastError()};
  for (const QVariantList& r : itens.rows) {
    const int produto = r[0].toInt();
    // What was already returned has left the stock and is not counted again. For 10 received and 2
    // returned, deletion takes 8: a closing balance of 8 in every month passes, while 7 in any one
    // of them gives -1 and refuses the deletion.
    const double quantidade = r[1].toDouble() - r[2].toDouble();
    const int ano = r[3].toInt(), mes = r[4].toInt(), subestoque = r[5].toInt();
    QList<std::pair<int, int>> competencias{{ano, mes}};
    zq::sql::Linhas posteriores;
    if (!seleciona(kSaldosPosteriores, {produto, subestoque, ano, ano, mes}, posteriores)) return {false, LastError()};
    for (const QVariantList& p : posteriores.rows) competencias << std::make_pair(p[0].toInt(), p[1].toInt());
    for (const auto& [a, m] : competencias) {
      bool ok = false;
      const TPosicaoProduto posicao = EstGetPosicaoProdutoSubEstoque(*this, produto, subestoque, a, m, &ok);
      if (!ok) return {false, LastError()};
      if (posicao.Quantidade - quantidade < 0) return {true, {}};
    }
  }
  return {};
}

bool TEstMotor::EstoqueVaiFicarNegativo(int Control) {
  const TResposta r = estoqueFicaNegativo(Control);
  // A balance that could not be read counts as one that would go negative, so a caller asking
  // before a deletion is held back.
  if (r.falhou()) return !recusa(QStringLiteral("o saldo que a exclusão da nota fiscal %1 deixaria").arg(Control), r.motivo);
  return r.valor;
}

// A number without an invoice row may be deleted, as there is nothing to protect. Otherwise the
// invoice must be of type 'E' and must not have had a return made from it.
TEstMotor::TResposta TEstMotor::possoExcluirNota(int control) {
  auto ds = createSimpleDS(kNotaFiscal, {control});
  if (!ds->Active()) return {false, LastError()};
  if (ds->IsEmpty()) return {true, {}};
  const QString tipo = ds->Fields(0)->AsString().toUpper().trimmed();
  const QString feitoDevolucao = ds->Fields(1)->AsString().toUpper().trimmed();
  return {tipo == QLatin1String("E") && feitoDevolucao != QLatin1String("T"), {}};
}

bool TEstMotor::PossoExcluirEstaNFE(int Control) {
  const TResposta r = possoExcluirNota(Control);
  if (r.falhou()) return recusa(QStringLiteral("se a nota fiscal %1 pode ser excluída").arg(Control), r.motivo);
  return r.valor;
}

TEstMotor::TResposta TEstMotor::pedidoVinculado(int control) {
  const TZQVerificacao r = ResultIsEmpty(kPedidoVinculado, {control});
  if (r.Falhou()) return {false, r.Motivo()};
  return {r.ComLinhas(), {}};
}

bool TEstMotor::PedidoVinculadoAUmaNFE(int Control) {
  const TResposta r = pedidoVinculado(Control);
  // When the link cannot be checked the order is reported as linked, the answer that prevents its
  // deletion.
  if (r.falhou())
    return !recusa(QStringLiteral("se o pedido %1 está vinculado a uma nota fiscal").arg(Control), r.motivo);
  return r.valor;
}

// Answers yes only for type 'D', ignoring case and surrounding blanks. The failure is reported
// separately because the answer selects the sub-stock to be rebuilt, and a wrong guess would
// rebuild the other one.
TEstMotor::TResposta TEstMotor::notaDevolucao(int control) {
  bool ok = false;
  const QString tipo = ResultValue(kTipoNota, {control}, QMetaType::QString, &ok).toString();
  if (!ok) return {false, LastError()};
  return {tipo.toUpper().trimmed() == QLatin1String("D"), {}};
}

bool TEstMotor::IsNotaDevolucao(int Control) {
  const TResposta r = notaDevolucao(Control);
  if (r.falhou()) return !recusa(QStringLiteral("se o movimento %1 é uma nota de devolução").arg(Control), r.motivo);
  return r.valor;
}

// Makes sure the mark exists and answers true whether it was there or has just been added.
// ItemAlteradoCompetencia uses the same table, but there true means that this very call added the
// mark.
bool TEstMotor::marcaItemAlterado(int subestoque, int ano, int mes, int produto) {
  bool ok = false;
  const int existe = ResultValue(kExisteItemCompetencia, {ano, mes, subestoque, produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("a marca de alteração do produto %1 em %2/%3").arg(produto).arg(mes).arg(ano),
                         LastError());
  return existe > 0 || ExecQuery(kInsereItemCompetencia, {ano, mes, subestoque, produto});
}

// Despite the question in its name this method writes: the first call for a product in a
// competence and sub-stock inserts the mark and answers true, later calls find it and answer
// false.
bool TEstMotor::ItemAlteradoCompetencia(int SubEstoque, int Ano, int Mes, int Produto) {
  bool ok = false;
  const int existe = ResultValue(kExisteItemCompetencia, {Ano, Mes, SubEstoque, Produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("a marca de alteração do produto %1 em %2/%3").arg(Produto).arg(Mes).arg(Ano),
                         LastError());
  if (existe > 0) return false;
  return ExecQuery(kInsereItemCompetencia, {Ano, Mes, SubEstoque, Produto});
}

void TEstMotor::GetControlsDaTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) {
  // Both results are set before the read, so a failed query and a transfer without a row leave -1
  // alike.
  ControlEntrada = -1;
  ControlSaida = -1;
  auto ds = createSimpleDS(kTransferencia, {Control});
  if (!ds->Active()) {
    recusa(QStringLiteral("as metades da transferência %1").arg(Control), LastError());
    return;
  }
  if (ds->IsEmpty()) return;
  ControlEntrada = ds->Fields(0)->AsInteger();
  ControlSaida = ds->Fields(1)->AsInteger();
}

void TEstMotor::GetControlsOfTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) {
  auto ds = createSimpleDS(kTransferencia, {Control});
  if (!ds->Active()) {
    // -1 names no movement: a caller that follows it finds nothing to act on.
    ControlEntrada = ControlSaida = -1;
    recusa(QStringLiteral("as metades da transferência %1").arg(Control), LastError());
    return;
  }
  // Here a transfer without a row gives 0 and a failed read gives -1, while
  // GetControlsDaTransfInterna answers -1 to both. Callers that compare with one of these values
  // cannot swap the two methods.
  ControlEntrada = ds->IsEmpty() ? 0 : ds->Fields(0)->AsInteger();
  ControlSaida = ds->IsEmpty() ? 0 : ds->Fields(1)->AsInteger();
}

TEstMotor::TResposta TEstMotor::flagAtivo(const QString& fmt, int codigo) {
  bool ok = false;
  const QString flag = ResultValue(fmt, {codigo}, QMetaType::QString, &ok).toString().trimmed();
  if (!ok) return {false, LastError()};
  // Only an exact 'F' means inactive, so an empty flag counts as active.
  return {flag != QLatin1String("F"), {}};
}

bool TEstMotor::isProdutoAtivo(int Produto) {
  const TResposta r = flagAtivo(kProdutoAtivo, Produto);
  if (r.falhou()) return recusa(QStringLiteral("se o produto %1 está ativo").arg(Produto), r.motivo);
  return r.valor;
}

bool TEstMotor::isSubestoqueAtivo(int SubEstoque) {
  const TResposta r = flagAtivo(kSubestoqueAtivo, SubEstoque);
  if (r.falhou()) return recusa(QStringLiteral("se o subestoque %1 está ativo").arg(SubEstoque), r.motivo);
  return r.valor;
}

bool TEstMotor::isSubestoqueZerado(int Produto) {
  bool ok = false;
  const int comSaldo = ResultValue(kSubestoqueZerado, {Produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("o saldo do produto %1 nos subestoques").arg(Produto), LastError());
  // Negative balances are not counted, so a product whose stored balances are all zero or below is
  // reported as empty.
  return comSaldo == 0;
}

bool TEstMotor::QuantidadeValidaParaUnidadeMedida(int Produto, double Quantidade) {
  const QString unidade = ResultValue(kUnidadeDoProduto, {Produto}, QMetaType::QString).toString().trimmed().toUpper();
  // A product without a unit accepts no quantity at all, whole or not.
  if (unidade.isEmpty()) return false;
  zq::sql::Linhas linhas;
  QString erro;
  const bool fraciona = zq::sql::Selecionar(Connection(), kUnidadeFracionavel, {{QStringLiteral(":SIGLA"), unidade}},
                                            &linhas, &erro) &&
                        !linhas.rows.isEmpty() && linhas.rows[0].value(0).toInt() > 0;
  // Units that do not accept fractions require a whole number: 3.0 passes and 2.5 does not. If the
  // unit's setting cannot be read, it is treated as one without fractions, the stricter case.
  return fraciona || Quantidade == std::trunc(Quantidade);
}

// ---------------------------------------------------------------------------------------
// Competences

void TEstMotor::AbreCompetencia(int Ano, int Mes) {
  // A new competence is inserted already open; the update that follows is what reopens one that
  // existed but was closed.
  if (!ExisteCompetencia(Ano, Mes)) AbrirNovaCompetencia(Ano, Mes);
  ExecQuery(kAbreCompetencia, {Ano, Mes});
  // Opening one more month may exceed the limit of two open competences, so the surplus is closed
  // straight away.
  ChecaNumeroDeCompetenciasAbertas();
}

void TEstMotor::AbreCompetencia() {
  const QDate hoje = QDate::currentDate();
  AbreCompetencia(hoje.year(), hoje.month());
}

bool TEstMotor::AbrirNovaCompetencia(int Ano, int Mes) { return ExecQuery(kNovaCompetencia, {Ano, Mes}); }

bool TEstMotor::FechaCompetencia(int Ano, int Mes) { return ExecQuery(kFechaCompetencia, {Ano, Mes}); }

bool TEstMotor::FechaCompetencia() {
  const QDate hoje = QDate::currentDate();
  return FechaCompetencia(hoje.year(), hoje.month());
}

bool TEstMotor::ExisteCompetencia(int Ano, int Mes) {
  return ResultValue(kExisteCompetencia, {Ano, Mes}, QMetaType::Int).toInt() > 0;
}

int TEstMotor::CountCompetenciasAbertas() {
  return ResultValue(kContaAbertas, {}, QMetaType::Int).toInt();
}

void TEstMotor::ChecaNumeroDeCompetenciasAbertas() {
  auto ds = createSimpleDS(kAbertasAntigasPrimeiro);
  // Closes the oldest open competences until two remain. With January, February and March of one
  // year open, January is closed. The count is read again on each pass, so the loop ends as soon
  // as the limit is met.
  for (ds->First(); !ds->Eof() && CountCompetenciasAbertas() > 2; ds->Next())
    FechaCompetencia(ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger());
}

TCompetenciasAbertas TEstMotor::GetCompetenciasAbertas() {
  // Asking for the open periods may itself close surplus competences, so this is more than a read.
  ChecaNumeroDeCompetenciasAbertas();
  TCompetenciasAbertas c;
  auto ds = createSimpleDS(kDuasAbertas);
  // Turns the current row into the first and last day of its month: 2024/2 gives 1 to 29 February
  // 2024. A row that is not a valid month leaves both dates invalid.
  auto periodo = [&](QDate& inicio, QDate& fim) {
    inicio = QDate(ds->Fields(0)->AsInteger(), ds->Fields(1)->AsInteger(), 1);
    fim = inicio.isValid() ? QDate(inicio.year(), inicio.month(), inicio.daysInMonth()) : QDate();
  };
  // With no open competence all four dates keep their initial values, and
  // DataValidaParaOLancamento then refuses any date.
  if (ds->IsEmpty()) return c;
  ds->First();
  periodo(c.Inicio1, c.Fim1);
  ds->Next();
  if (ds->Eof()) {
    // A single open competence fills both periods, so a caller can test a date against the two
    // without asking how many there are.
    c.Inicio2 = c.Inicio1;
    c.Fim2 = c.Fim1;
  } else {
    periodo(c.Inicio2, c.Fim2);
  }
  return c;
}

bool TEstMotor::DataValidaParaOLancamento(const QDateTime& Data) {
  const QDate d = Data.date();
  const TCompetenciasAbertas c = GetCompetenciasAbertas();
  if (!d.isValid() || !c.Inicio1.isValid()) return false;
  // Both ends are included and the time of day plays no part, so an entry at 23:59 on the last day
  // of the month is still accepted.
  return (d >= c.Inicio1 && d <= c.Fim1) || (d >= c.Inicio2 && d <= c.Fim2);
}

bool TEstMotor::SetaDadosCompetencia(int Ano, int Mes, bool Reprocessado) {
  bool ok = false;
  const QDate ultimo = ResultValue(kUltimoMovimento, {Ano, Mes}, QMetaType::QDate, &ok).toDate();
  // A date that could not be read stops here; going on would stamp the competence as if it had no
  // items.
  if (!ok) return false;
  const QString flag = IfThen(Reprocessado, QStringLiteral("T"), QStringLiteral("F"));
  if (!ultimo.isValid()) return ExecQuery(kCarimbaCompetenciaVazia, {flag, Ano, Mes});
  return ExecQuery(kCarimbaCompetencia, {FormatDateDB(ultimo), flag, Ano, Mes});
}

// The month comes first here, unlike most methods of the class, and is put back in year and month
// order for the query.
QDate TEstMotor::GetDTUltimoMovimentoCompetencia(int Mes, int Ano) {
  return ResultValue(kUltimoMovimento, {Ano, Mes}, QMetaType::QDate).toDate();
}

// ---------------------------------------------------------------------------------------
// Reprocessing

bool TEstMotor::ReprocessaEstoque(int Produto, int SubEstoque, int Ano, int Mes, bool AtualizaCusto,
                                  bool AtualizaVenda, const QString&) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  const TResposta barras = codigoBarras();
  if (barras.falhou()) return recusa(kOqueCodigoBarras, barras.motivo);
  // With bar codes there is nothing to rebuild, and this counts as success so that callers need no
  // case of their own.
  if (barras.valor) return true;
  if (!travaDesde(Ano, Mes)) return Informa(LastError()), false;
  return reprocessaEstoque(Produto, SubEstoque, Ano, Mes, AtualizaCusto, AtualizaVenda);
}

// Rebuilds one product in one sub-stock from the given competence onward. The caller must already
// hold the locks from travaDesde, since none are taken here. The flags custo and venda also apply
// to the later months.
bool TEstMotor::reprocessaEstoque(int produto, int subestoque, int ano, int mes, bool custo, bool venda) {
  if (controlaCodigoBarras()) return true;
  bool ok = false;
  const int produtos = ResultValue(kProdutoExiste, {produto}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("se o produto %1 existe").arg(produto), LastError());
  const int subestoques = ResultValue(kSubestoqueExiste, {subestoque}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("se o subestoque %1 existe").arg(subestoque), LastError());
  // A product or sub-stock that does not exist is refused before anything is written; otherwise a
  // balance row could be inserted for a code that nothing else knows.
  if (produtos == 0 || subestoques == 0) return false;
  // Each month opens from the stored balance before it, so the later months that have one
  // are rebuilt after this one, oldest first.
  zq::sql::Transacao transacao(Connection());
  if (!reprocessaProduto(produto, subestoque, ano, mes, custo, venda)) return false;
  zq::sql::Linhas posteriores;
  if (!seleciona(kMesesPosteriores, {produto, subestoque, ano, ano, mes}, posteriores)) return false;
  for (const QVariantList& r : posteriores.rows)
    if (!reprocessaProduto(produto, subestoque, r[0].toInt(), r[1].toInt(), custo, venda)) return false;
  return transacao.Commit(&FLastError);
}

// Runs a formatted query and leaves the reason in FLastError on failure. An error while
// formatting, such as an argument that does not fit, stops it before the database is reached and
// is reported in the same way.
bool TEstMotor::seleciona(const QString& fmt, const QVariantList& args, zq::sql::Linhas& linhas) {
  QString erro;
  const QString comando = Format(fmt, args, &erro);
  if (erro.isEmpty() && zq::sql::Selecionar(Connection(), comando, {}, &linhas, &erro)) return true;
  FLastError = erro;
  return false;
}

QString TEstMotor::atualizacaoDoItem(const QVariant& codigo, const QVariant& quantidade, const QVariant& custo) const {
  return Format(kAtualizaItem, {sql(quantidade.toDouble()), sql(custo.toDouble()), codigo.toInt()});
}

// Rebuilds a single month in a fixed order: first the position before each item is stored, then
// the closing position is read, and only at the end are balance, cost and prices written as one
// batch. Any step that fails returns false and leaves the undoing to the caller's transaction.
bool TEstMotor::reprocessaProduto(int produto, int subestoque, int ano, int mes, bool custo, bool venda) {
  QStringList lista;
  zq::sql::Linhas itens;
  // The stored procedures for products take the month before the year, the reverse of most tables
  // and methods here. Both are integers, so a swap would compile without complaint.
  if (!seleciona(kReprocessaProduto, {produto, subestoque, mes, ano}, itens)) return false;
  // The columns are looked up once by name, so their order in the procedure's result does not
  // matter.
  const int codigo = itens.record.indexOf(QStringLiteral("CODIGO"));
  const int quantidade = itens.record.indexOf(QStringLiteral("QUANTIDADE"));
  const int custoAntes = itens.record.indexOf(QStringLiteral("CUSTO"));
  for (const QVariantList& r : itens.rows) lista << atualizacaoDoItem(r[codigo], r[quantidade], r[custoAntes]);
  if (!executaLista(lista)) return false;

  const QString saldo = AtualizaEstoque(produto, subestoque, mes, ano);
  // An empty text is the sign of a failed read; no valid balance produces one.
  if (saldo.isEmpty()) return false;
  lista << saldo;
  if (custo) {
    const QString texto = AtualizaPrecoUnitarioMedioDoProduto(produto, ano, mes);
    if (texto.isEmpty()) return false;
    lista << texto;
  }
  // With false the fixed prices are left alone, and only prices calculated by another method are
  // renewed.
  if (venda) acrescentaLinhas(lista, AjustaValorVendaProduto(produto, ano, mes, false));

  return SumarizaMovimento(subestoque, produto, ano, mes) && SetaDadosCompetencia(ano, mes, false) &&
         executaLista(lista);
}

// Fills in the scope and writes the pending record, on which RefazReprocessamento can later act. A
// product of 0 means all products. The product list is read before the record is written, so a
// failed read leaves no record behind.
bool TEstMotor::iniciaLote(TLoteReprocesso& lote, int ano, int mes, int subestoque, int produto) {
  lote.ano = ano;
  lote.mes = mes;
  lote.subestoque = subestoque;
  lote.produto = produto;
  lote.ultimo = ano * 12 + mes - 1;
  if (produto == 0) {
    auto produtos = createSimpleDS(kProdutosDoMes, {FormatDateDB(QDate(ano, mes, 1))});
    if (!produtos->Active()) return false;
    for (produtos->First(); !produtos->Eof(); produtos->Next()) lote.produtos << produtos->Fields(0)->AsInteger();
    // The groups are passed to the database as code ranges, so without this order a range could
    // take in products of another group or miss some of its own.
    std::sort(lote.produtos.begin(), lote.produtos.end());
  }
  // Recorded, and committed, before anything is rebuilt: a run cut off leaves the row behind.
  if (!ExecQuery(kRegistraPendente, {ano, mes, subestoque, produto, QuotedStr(FormatDateTimeDB(QDateTime::currentDateTime())),
                                     GetUserConnected()}))
    return false;
  lote.registrado = true;
  return true;
}

// Rebuilds all listed products of one sub-stock, month by month, in one transaction. The lot
// learns of the results only after the commit, so a failed or cancelled sub-stock leaves no trace
// in it.
bool TEstMotor::reprocessaSubestoque(TLoteReprocesso& lote, int subestoque, const TEstProgresso& progresso) {
  bool ok = false;
  // A failed read gives 0 as well, so a missing sub-stock and an unreadable one both end here.
  if (ResultValue(kSubestoqueExiste, {subestoque}, QMetaType::Int, &ok).toInt() == 0) return false;
  // The competence and the later ones where the sub-stock holds stored balances.
  QList<int> meses{lote.ano * 12 + lote.mes - 1};
  zq::sql::Linhas posteriores;
  if (!seleciona(kMesesPosterioresSubestoque, {subestoque, lote.ano, lote.ano, lote.mes}, posteriores)) return false;
  for (const QVariantList& r : posteriores.rows) meses << r[0].toInt() * 12 + r[1].toInt() - 1;
  if (!travaDesde(lote.ano, lote.mes)) return false;

  // The gauge counts one step per product and month. With 1200 products and 3 months the total is
  // 3600, advanced per month by groups of 500, 500 and 200.
  const int total = static_cast<int>(lote.produtos.size() * meses.size());
  int feito = 0;
  QHash<int, QHash<int, TPosicaoProduto>> fechamentos;  // month -> product -> closing
  {
    zq::sql::Transacao t(Connection());
    for (qsizetype m = 0; m < meses.size(); ++m) {
      const int ano = meses[m] / 12, mes = meses[m] % 12 + 1;
      // The month loop is the outer one: each month opens from the balances closed before it, so
      // all products of a month are finished before the next one starts.
      for (qsizetype i = 0; i < lote.produtos.size(); i += kProdutosPorChamada) {
        const qsizetype fim = std::min(i + kProdutosPorChamada, lote.produtos.size());
        zq::sql::Linhas l;
        // The database receives only the first and last code of the group and rebuilds the
        // products between them, answering one closing position for each.
        if (!seleciona(kGravaSubestoque, {subestoque, mes, ano, lote.produtos[i], lote.produtos[fim - 1]}, l))
          return false;
        auto& fechamento = fechamentos[meses[m]];
        for (const QVariantList& r : l.rows)
          fechamento.insert(r[0].toInt(), TPosicaoProduto{r[1].toDouble(), r[2].toDouble(), r[3].toDouble()});
        feito += static_cast<int>(fim - i);
        // The callback may let the user ask for a cancel, so FCancelar is looked at directly after
        // it.
        if (progresso) progresso(feito, total);
        // A request seen before the sub-stock's last group undoes the sub-stock.
        if (FCancelar && feito < total) {
          FCancelado = true;
          FLastError = kMsgCancelado;
          return false;
        }
      }
    }
    zq::sql::Linhas gravados;
    // The positions before the items were only collected by the calls above. They must be written
    // in this same transaction, or the balances would be stored without the matching items.
    if (!seleciona(kGravaItensAntes, {}, gravados) || !t.Commit(&FLastError)) return false;
  }
  // The locks are released after the commit, not before it, so the next holder sees the new
  // balances. The following sub-stock takes its own locks again.
  liberaTravas();
  for (auto it = fechamentos.cbegin(); it != fechamentos.cend(); ++it) {
    lote.competencias.insert(it.key());
    // The costs are taken at the latest competence that any sub-stock reached, so the maximum is
    // kept over all of them.
    lote.ultimo = std::max(lote.ultimo, it.key());
  }
  lote.fechamentos.insert(subestoque, fechamentos);
  lote.reprocessou = lote.reprocessou || !lote.produtos.isEmpty();
  return true;
}

// Sets the average cost of each listed product once, after all sub-stocks are done, because that
// cost covers the whole stock and not a single sub-stock.
bool TEstMotor::gravaCustos(TLoteReprocesso& lote) {
  QStringList lista;
  const int ano = lote.ultimo / 12, mes = lote.ultimo % 12 + 1;
  // Reference costs come from a table by product and not from the balances, so each product is
  // asked for on its own.
  if (GetEmpresaInfo().CustoReferencia) {
    for (int produto : lote.produtos) {
      const QString texto = AtualizaPrecoUnitarioMedioDoProduto(produto, ano, mes);
      if (texto.isEmpty()) return false;
      lista << texto;
    }
    return executaLista(lista);
  }
  // GetPrecoUnitarioMedioDoProduto for every product at once, at the latest competence
  // rebuilt: the value over the quantity of the sub-stocks with a positive balance, summed in
  // the order PP_EST_CALC_CUSTO_PRODUTO takes them; the product's current cost when there is none.
  QList<int> subestoques;
  {
    auto ds = createSimpleDS(kTodosSubestoques);
    if (!ds->Active()) return false;
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  QHash<int, std::pair<double, double>> totais;  // product -> quantity, value
  for (int subestoque : subestoques) {
    QHash<int, TPosicaoProduto> posicoes = lote.fechamentos.value(subestoque).value(lote.ultimo);
    // A sub-stock that was not rebuilt up to the latest competence still counts in the average. If
    // sub-stock 1 reached June and sub-stock 2 ended in May, the June position of sub-stock 2 is
    // read from the database here.
    if (!lote.fechamentos.value(subestoque).contains(lote.ultimo)) {
      zq::sql::Linhas l;
      if (!seleciona(kPosicoesSubestoque, {subestoque, ano, mes}, l)) return false;
      for (const QVariantList& r : l.rows)
        posicoes.insert(r[0].toInt(), TPosicaoProduto{r[1].toDouble(), r[2].toDouble(), r[3].toDouble()});
    }
    for (auto p = posicoes.cbegin(); p != posicoes.cend(); ++p) {
      // Only positive balances enter the average; the negated comparison also leaves out a
      // quantity that is not a number.
      if (!(p->Quantidade > 0)) continue;
      auto& total = totais[p.key()];
      total.first += p->Quantidade;
      total.second += p->ValorTotal;
    }
  }
  zq::sql::Linhas atuais;
  // Uses the same registration limit as the product list of the lot, so the fallback cost is
  // available for the listed products.
  if (!seleciona(kCustosAtuais, {FormatDateDB(QDate(lote.ano, lote.mes, 1))}, atuais)) return false;
  QHash<int, double> custoAtual;
  for (const QVariantList& r : atuais.rows) custoAtual.insert(r[0].toInt(), r[1].toDouble());
  for (int produto : lote.produtos) {
    const auto total = totais.value(produto, {0.0, 0.0});
    // With 10 units worth 50.00 in one sub-stock and 30 worth 90.00 in another, the cost is 140.00
    // / 40 = 3.50. A product without any positive balance keeps its current cost, rounded to two
    // decimals; this also avoids a division by zero.
    const double custo = total.first > 0 ? total.second / total.first : custoAtual.value(produto);
    lista << Format(kAtualizaCustoProduto, {sql(ArredondaValor(custo, 2)), produto});
  }
  return executaLista(lista);
}

// Closes a run whatever its outcome. Costs follow after success or a cancel, while the stamps
// cover every sub-stock already committed, even when a later one failed. The result is true only
// if the rebuild, the costs, the stamps and the removal of the record all succeeded.
bool TEstMotor::terminaLote(TLoteReprocesso& lote, bool ok) {
  // Saved first, because the statements below may replace FLastError; the reason that stopped the
  // run is the one the user must see.
  const QString erro = FLastError;
  // What was rebuilt stands (also after a cancel): its costs and stamps follow it.
  bool fecha = true;
  if ((ok || FCancelado) && lote.reprocessou) fecha = gravaCustos(lote);
  // SetaDadosCompetencia stands before the && so that it runs for each competence, even after an
  // earlier one failed.
  if (lote.reprocessou)
    for (int competencia : lote.competencias) fecha = SetaDadosCompetencia(competencia / 12, competencia % 12 + 1, false) && fecha;
  ok = ok && fecha;
  // The record goes only when the whole scope was rebuilt; a full month also settles the
  // narrower records of that month.
  if (ok && lote.registrado)
    ok = lote.subestoque == 0 && lote.produto == 0 ? ExecQuery(kLimpaPendentesDoMes, {lote.ano, lote.mes})
                                                    : ExecQuery(kLimpaPendente, {lote.ano, lote.mes, lote.subestoque, lote.produto});
  if (!ok && !erro.isEmpty()) FLastError = erro;
  return ok;
}

bool TEstMotor::ReprocessaEstoque(int SubEstoque, int Ano, int Mes, const TEstProgresso& Produtos, const QString&) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  if (controlaCodigoBarras()) return true;
  TLoteReprocesso lote;
  // If the lot cannot be started the rebuild is skipped, but terminaLote is still called. It then
  // finds neither a rebuilt sub-stock nor a written record and simply passes the failure on.
  const bool ok = iniciaLote(lote, Ano, Mes, SubEstoque, 0) && reprocessaSubestoque(lote, SubEstoque, Produtos);
  return terminaLote(lote, ok);
}

bool TEstMotor::ReprocessaEstoque(int Ano, int Mes, const TEstProgresso& SubEstoques, const TEstProgresso& Produtos,
                                  const QString&) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  if (controlaCodigoBarras()) return true;
  QList<int> subestoques;
  {
    // Takes the sub-stocks registered by the first day of the month, the same limit as for the
    // products.
    auto ds = createSimpleDS(kSubestoquesDoMes, {FormatDateDB(QDate(Ano, Mes, 1))});
    if (!ds->Active()) return false;
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  TLoteReprocesso lote;
  bool ok = iniciaLote(lote, Ano, Mes, 0, 0);
  const int n = static_cast<int>(subestoques.size());
  for (int i = 0; i < n && ok; ++i) {
    ok = reprocessaSubestoque(lote, subestoques[i], Produtos);
    if (ok && SubEstoques) SubEstoques(i + 1, n);
    // A cancel that arrives during the last sub-stock is ignored, since nothing is left to stop
    // and the run counts as complete. Between two sub-stocks it ends the loop, and the ones
    // already done remain rebuilt.
    if (ok && FCancelar && i + 1 < n) {
      FCancelado = true;
      FLastError = kMsgCancelado;
      ok = false;
    }
  }
  return terminaLote(lote, ok);
}

// Rebuilds one product in all sub-stocks. It uses the item-by-item path with its own transaction
// for each sub-stock, so those finished before a failure or a cancel keep their new balances.
bool TEstMotor::ReprocessaEstoque(int Produto, const QDate& Data, const TEstProgresso& SubEstoques) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  // An invalid date means that there is nothing to rebuild from and is answered with success.
  if (controlaCodigoBarras() || !Data.isValid()) return true;
  QList<int> subestoques;
  {
    auto ds = createSimpleDS(kSubestoquesDoMes, {FormatDateDB(QDate(Data.year(), Data.month(), 1))});
    if (!ds->Active()) return false;
    for (ds->First(); !ds->Eof(); ds->Next()) subestoques << ds->Fields(0)->AsInteger();
  }
  TLoteReprocesso lote;
  if (!iniciaLote(lote, Data.year(), Data.month(), 0, Produto)) return false;
  // The pending record is already committed at this point. A lock that is refused leaves it in
  // place, so the rebuild can still be asked for again later.
  if (!travaDesde(Data.year(), Data.month())) return Informa(LastError()), false;
  bool ok = true;
  const int n = static_cast<int>(subestoques.size());
  for (int i = 0; i < n && ok; ++i) {
    // The cost is renewed with each sub-stock, while sale prices stay as they are. The lot's
    // reprocessou flag is not set on this path, so terminaLote writes no further costs or stamps.
    ok = reprocessaEstoque(Produto, subestoques[i], Data.year(), Data.month(), true, false);
    if (ok && SubEstoques) SubEstoques(i + 1, n);
    if (ok && FCancelar && i + 1 < n) {
      FCancelado = true;
      FLastError = kMsgCancelado;
      ok = false;
    }
  }
  // Each sub-stock stamped and costed itself; only the record is left to settle.
  return terminaLote(lote, ok);
}

// An empty list means that no rebuild is waiting, while nullopt means that the table could not be
// read. Callers should not take the second for the first.
std::optional<QList<TEstReprocessoPendente>> TEstMotor::ReprocessamentosPendentes() {
  zq::sql::Linhas l;
  if (!seleciona(kPendentes, {}, l)) return std::nullopt;
  QList<TEstReprocessoPendente> pendentes;
  for (const QVariantList& r : l.rows)
    pendentes << TEstReprocessoPendente{r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt(), r[4].toDateTime()};
  return pendentes;
}

bool TEstMotor::RefazReprocessamento(const TEstReprocessoPendente& Pendente, const TEstProgresso& SubEstoques,
                                     const TEstProgresso& Produtos) {
  // The records written by iniciaLote name a sub-stock or a product, not both, and two zeros stand
  // for the whole month. Each case goes back to the method that wrote it, so a successful repeat
  // removes exactly that record.
  if (Pendente.Produto > 0 && Pendente.SubEstoque == 0)
    return ReprocessaEstoque(Pendente.Produto, QDate(Pendente.Ano, Pendente.Mes, 1), SubEstoques);
  if (Pendente.SubEstoque > 0) return ReprocessaEstoque(Pendente.SubEstoque, Pendente.Ano, Pendente.Mes, Produtos);
  return ReprocessaEstoque(Pendente.Ano, Pendente.Mes, SubEstoques, Produtos);
}

// Builds the statement that stores the closing balance without running it. Empty text is the only
// sign of failure, and callers must test for it before adding it to their list. The month precedes
// the year in the parameters.
QString TEstMotor::AtualizaEstoque(int Produto, int SubEstoque, int Mes, int Ano) {
  // A position that could not be read is not written as a zero balance; LastError says why.
  bool ok = false;
  const TPosicaoProduto p = EstGetPosicaoProdutoSubEstoque(*this, Produto, SubEstoque, Ano, Mes, &ok);
  if (!ok) return {};
  const bool existe = ResultValue(kContaSaldo, {Produto, SubEstoque, Ano, Mes}, QMetaType::Int, &ok).toInt() > 0;
  if (!ok) return {};
  return textoSaldo(Produto, SubEstoque, Mes, Ano, p, existe);
}

QString TEstMotor::textoSaldo(int produto, int subestoque, int mes, int ano, const TPosicaoProduto& p,
                                            bool existe) const {
  // The argument order differs between the two statements: the insert starts with the keys, the
  // update with the new values, as its conditions come last.
  if (!existe) return Format(kInsereSaldo, {produto, subestoque, ano, mes, sql(p.Quantidade), sql(p.CustoMedio)});
  return Format(kAtualizaSaldo, {sql(p.Quantidade), sql(p.CustoMedio), produto, subestoque, ano, mes});
}

void TEstMotor::textoSumario(int subestoque, int produto, const QSqlRecord& rec, const QVariantList& r,
                                           QStringList& lista) const {
  static const QString colunas = QStringLiteral("CD_SUBESTOQUE,ANO,MES,CD_PRODUTO,CD_GRUPO,") + kColunasSumario.join(',');
  const int ano = r[rec.indexOf(QStringLiteral("ANO"))].toInt(), mes = r[rec.indexOf(QStringLiteral("MES"))].toInt();
  // The first row puts a delete in front, so the old summary is replaced and running twice does
  // not add the movement twice. The empty list is the sign of the first row; a caller must
  // therefore not pass one that already holds other statements.
  if (lista.isEmpty()) lista << Format(kApagaSumario, {subestoque, ano, mes, produto});
  QStringList valores{QString::number(subestoque), QString::number(ano), QString::number(mes), QString::number(produto),
                      QuotedStr(r[rec.indexOf(QStringLiteral("CD_GRUPO"))].toString().trimmed())};
  // The values follow kColunasSumario, the same list the column names were joined from, so every
  // value lands under its own name.
  for (const QString& coluna : kColunasSumario) valores << QuotedStr(sql(r[rec.indexOf(coluna)].toDouble()));
  lista << QStringLiteral("INSERT INTO SUMARIO_MOVIMENTOS_PRODUTO (%1) VALUES (%2)").arg(colunas, valores.join(','));
}

bool TEstMotor::SumarizaMovimento(int SubEstoque, int Produto, int Ano, int Mes) {
  zq::sql::Linhas sumario;
  if (!seleciona(kSumariza, {Produto, SubEstoque, Mes, Ano}, sumario)) return false;
  QStringList lista;
  for (const QVariantList& r : sumario.rows) textoSumario(SubEstoque, Produto, sumario.record, r, lista);
  return executaLista(lista);
}


TPosicaoProduto TEstMotor::GetPosicaoProdutoSubEstoque(int Produto, int SubEstoque, int Ano, int Mes) {
  return EstGetPosicaoProdutoSubEstoque(*this, Produto, SubEstoque, Ano, Mes);
}

TPosicaoProduto TEstMotor::GetPosicaoProdutoSubEstoque(int Produto, const QDate& Data) {
  return EstGetPosicaoProdutoSubEstoque(*this, Produto, Data);
}

bool TEstMotor::ReprocessaItensExcluidos(int Control) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  return reprocessaItensExcluidos(Control);
}

// Rebuilds the stock as it stands without the deleted items, each from the month noted in its log
// entry. The entries are marked as done only after all rebuilds succeeded, within the same
// transaction, so a failure leaves them waiting for the next attempt.
bool TEstMotor::reprocessaItensExcluidos(int Control) {
  auto ds = createSimpleDS(kItensExcluidos, {Control});
  if (!ds->Active()) return recusa(QStringLiteral("os itens excluídos do movimento %1").arg(Control), LastError());
  zq::sql::Transacao transacao(Connection());
  QStringList lista;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QDate dataReprocessar = ds->FieldByName(QStringLiteral("DT_REPROCESSAR"))->AsDate();
    const bool entrada = IsEntrada(GetTPOperacao(ds->FieldByName(QStringLiteral("TIPO_OPERACAO"))->AsString()));
    if (!reprocessaEstoque(ds->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger(),
                           ds->FieldByName(QStringLiteral("CD_SUBESTOQUE"))->AsInteger(), dataReprocessar.year(),
                           dataReprocessar.month(), entrada, entrada))
      return false;
    lista << Format(kMarcaReprocessado, {ds->FieldByName(QStringLiteral("SEQ"))->AsInteger()});
  }
  return executaLista(lista) && transacao.Commit(&FLastError);
}

// The bar code counterpart: instead of rebuilding balances it removes the lots that this movement
// had registered for the deleted items. A failure does not end the loop. The other lots are still
// handled, and the result is false if any of them failed.
bool TEstMotor::ReprocessaItensCodebarExcluidos(int Control) {
  bool ok = true;
  auto ds = createSimpleDS(kItensExcluidosCodebar, {Control});
  if (!ds->Active()) return recusa(QStringLiteral("os itens excluídos do movimento %1").arg(Control), LastError());
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QString comando = Format(kApagaLote, {ds->FieldByName(QStringLiteral("CD_PRODUTO"))->AsInteger(), Control});
    QString erro;
    // The statement stands before the && so that it is executed even when ok is already false.
    ok = zq::sql::Executar(Connection(), comando, {{QString(), ds->FieldByName(QStringLiteral("LOTE"))->AsString()}},
                           &erro) &&
         ok;
    if (!erro.isEmpty()) FLastError = erro;
  }
  return ok;
}

bool TEstMotor::ReprocessaLotesEstoque(int Produto) {
  if (controlaCodigoBarras()) return true;
  const QDate primeira = GetFirstDateFromTable(*this, QStringLiteral("ESTMOVIQUANTIDADE"), QStringLiteral("DATA_MOVIMENTO"));
  // Without any movement there can be no lot to register, so the method ends with success.
  if (!primeira.isValid()) return true;
  // The range reaches the first of January ten years ahead: a run in 2025 searches up to 1 January
  // 2035.
  const QDate ultima(QDate::currentDate().year() + 10, 1, 1);
  auto ds = createSimpleDS(kLotesACadastrar, {FormatDateTimeDB(primeira.startOfDay()),
                                              FormatDateTimeDB(ultima.startOfDay()), Produto});
  if (!ds->Active()) return false;
  const QSqlDatabase db = Connection();
  zq::sql::Transacao t(db);
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const QVariant validade = ds->FieldByName(QStringLiteral("DT_VALIDADE"))->Value();
    // The unnamed parameters are bound by position, so their order must follow the columns in
    // kInsereLote. The status is fixed in the statement and has no entry here. The first failure
    // undoes all lots inserted so far.
    if (!zq::sql::Executar(db, kInsereLote,
                           {{QString(), Produto},
                            {QString(), ds->FieldByName(QStringLiteral("LOTE"))->AsString()},
                            {QString(), validade},
                            {QString(), ds->FieldByName(QStringLiteral("CONTROL"))->AsInteger()},
                            {QString(), ds->FieldByName(QStringLiteral("CD_USUARIO_FRAC"))->Value()}},
                           &FLastError)) {
      t.Rollback();
      return false;
    }
  }
  return t.Commit(&FLastError);
}

// Moves units to the sub-stock that the procedure reports for them. The query returns the bar code
// first and the sub-stock second while the update needs them the other way round, hence the
// crossed fields.
bool TEstMotor::ajustaInconsistenciasSubestoqueCB() {
  QStringList lista;
  auto ds = createSimpleDS(kCodebarInconsistentes, {GetSubestoquePrincipal(*this)});
  if (!ds->Active()) return false;
  for (ds->First(); !ds->Eof(); ds->Next())
    lista << Format(kCodebarAjusta, {ds->Fields(1)->AsInteger(), ds->Fields(0)->AsInteger()});
  return executaLista(lista);
}

// ---------------------------------------------------------------------------------------
// Costs and sale prices

QString TEstMotor::AtualizaPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) {
  // A cost that could not be read is not written as zero.
  bool ok = false;
  double custo = 0;
  if (GetEmpresaInfo().CustoReferencia) {
    // Two reads need two flags: the second would overwrite the first, and a failed product
    // reference would go on to ask for the cost of product 0 unnoticed.
    bool okReferencia = false;
    const int referencia = ResultValue(kProdutoReferencia, {Produto}, QMetaType::Int, &okReferencia).toInt();
    custo = ResultValue(kCustoReferencia, {referencia, GetEmpresaInfo().ZQCodCliente}, QMetaType::Double, &ok).toDouble();
    ok = ok && okReferencia;
  } else {
    // The calculated cost is rounded to two decimals before it is stored; the reference cost above
    // is taken exactly as the procedure gives it.
    custo = ArredondaValor(ResultValue(kCustoMedio, {Produto, Ano, Mes}, QMetaType::Double, &ok).toDouble(), 2);
  }
  if (!ok) return {};
  return Format(kAtualizaCustoProduto, {sql(custo), Produto});
}

double TEstMotor::GetPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) {
  // The value as FormataValor shows it with 2 decimals.
  return ArredondaValor(ResultValue(kCustoMedio, {Produto, Ano, Mes}, QMetaType::Double).toDouble(), 2);
}

double TEstMotor::CBGetPrecoUnitarioMedioDoProduto(int Produto) {
  const int referencia = ResultValue(kProdutoReferencia, {Produto}, QMetaType::Int).toInt();
  return ResultValue(kCustoReferencia, {referencia, GetEmpresaInfo().ZQCodCliente}, QMetaType::Double).toDouble();
}

double TEstMotor::GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(int Produto) {
  return ArredondaValor(ResultValue(kCustoUltimaCompra, {Produto}, QMetaType::Double).toDouble(), 2);
}

// The third-party price is the ordinary price table read under the plan that the materials
// configuration names for this purpose, which was loaded when the engine was created.
double TEstMotor::GetValorTerceiroProduto(int CD_PRODUTO) {
  return ResultValue(kValorTerceiro, {CD_PRODUTO, GetConvenioCobrancaTerceiro()}, QMetaType::Double).toDouble();
}

int TEstMotor::GetConvenioCobrancaTerceiro() const { return FInfoMateriais.ConvenioCobrancaTerceiro; }

int TEstMotor::GetConvenioTransacao(int Control) {
  return ResultValue(kConvenioTransacao, {Control}, QMetaType::Int).toInt();
}

// Copies to each item the price that the movement's plan has for the product, so that a later
// change of the price table does not alter what was already posted. Items whose product has no
// price under that plan are absent from the joined query and keep what they have.
bool TEstMotor::GravaPrecoDeVendaEstmoviquantidade(int Control) {
  QStringList lista;
  bool ok = false;
  const int convenio = ResultValue(kConvenioTransacao, {Control}, QMetaType::Int, &ok).toInt();
  if (!ok) return recusa(QStringLiteral("o convênio do movimento %1").arg(Control), LastError());
  auto ds = createSimpleDS(kPrecosDosItens, {convenio, Control});
  if (!ds->Active()) return recusa(QStringLiteral("os preços dos itens do movimento %1").arg(Control), LastError());
  for (ds->First(); !ds->Eof(); ds->Next())
    lista << Format(kGravaPrecoItem, {sql(ds->Fields(0)->AsFloat()), ds->Fields(1)->AsInteger()});
  return executaLista(lista);
}

bool TEstMotor::ProdutoComPreco(int CD_PRODUTO, int CD_CONVENIO) {
  return EstProdutoComPreco(*this, CD_PRODUTO, CD_CONVENIO);
}

TTipoCalculoVendaProdutoStr TEstMotor::TipoCalculoVendaProduto(TTipoCalculoVendaProduto TIPO_CALCULO) {
  return EstTipoCalculoVendaProduto(TIPO_CALCULO);
}

TTipoCalculoVendaProdutoStr TEstMotor::TipoCalculoVendaProduto(int TIPO_CALCULO) {
  return EstTipoCalculoVendaProduto(TIPO_CALCULO);
}

QString TEstMotor::AjustaValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo,
                                                         int Ano, int Mes, double Percentual, double Valor) {
  return EstAjustaValorVendaProduto(*this, Produto, Convenio, Metodo, Ano, Mes, Percentual, Valor);
}

QString TEstMotor::textoVendaProduto(int produto, int convenio, int ano, int mes, bool automatico,
                                                   const QString& metodo, double percentual, double valor) {
  // No calculation method means no price rule, and the empty result is left out by the callers
  // that gather statements.
  if (metodo.trimmed().isEmpty()) return {};
  const TTipoCalculoVendaProdutoStr tipo = TipoCalculoVendaProduto(metodo.trimmed().toInt());
  // A fixed price does not depend on the cost, so a rebuild leaves it alone; it is processed only
  // when the caller asks for it with automatico.
  if (tipo.Tipo == tcvPrecoFixo && !automatico) return {};
  return AjustaValorVendaProduto(produto, convenio, tipo.Tipo, ano, mes, percentual, valor);
}

// The overloads differ only by the number of leading integers: four for one product and plan,
// three for a product in all active plans, two for everything. One argument too few still compiles
// and selects the wider method.
QString TEstMotor::AjustaValorVendaProduto(int CD_PRODUTO, int CD_CONVENIO, int ANO, int MES,
                                                         bool AtualizaValorAutomatico) {
  auto ds = createSimpleDS(kPrecoProdutoConvenio, {CD_PRODUTO, CD_CONVENIO});
  if (ds->IsEmpty() || ds->Fields(0)->IsNull()) return {};
  return textoVendaProduto(CD_PRODUTO, CD_CONVENIO, ANO, MES, AtualizaValorAutomatico, ds->Fields(0)->AsString(),
                           ds->Fields(1)->AsFloat(), ds->Fields(2)->AsFloat());
}

QString TEstMotor::AjustaValorVendaProduto(int CD_PRODUTO, int ANO, int MES,
                                                         bool AtualizaValorAutomatico) {
  QStringList linhas;
  auto ds = createSimpleDS(kPrecosDoProduto, {CD_PRODUTO});
  for (ds->First(); !ds->Eof(); ds->Next()) {
    if (ds->Fields(0)->IsNull()) continue;
    const QString texto = textoVendaProduto(CD_PRODUTO, ds->Fields(3)->AsInteger(), ANO, MES, AtualizaValorAutomatico,
                                            ds->Fields(0)->AsString(), ds->Fields(1)->AsFloat(), ds->Fields(2)->AsFloat());
    if (!texto.isEmpty()) linhas << texto;
  }
  return linhas.join(QLatin1Char('\n'));
}

// Goes through every active product for every active plan with one query per pair, so 20 plans and
// 3000 products mean 60000 queries. The statements are only returned, joined by line breaks, and
// the caller has to run them.
QString TEstMotor::AjustaValorVendaProduto(int ANO, int MES, bool AtualizaValorAutomatico) {
  QStringList linhas;
  QList<int> convenios;
  {
    auto ds = createSimpleDS(kConveniosAtivos);
    for (ds->First(); !ds->Eof(); ds->Next()) convenios << ds->Fields(0)->AsInteger();
  }
  for (int convenio : convenios) {
    auto produtos = createSimpleDS(kProdutosAtivos);
    for (produtos->First(); !produtos->Eof(); produtos->Next()) {
      const QString texto =
          AjustaValorVendaProduto(produtos->Fields(0)->AsInteger(), convenio, ANO, MES, AtualizaValorAutomatico);
      if (!texto.isEmpty()) linhas << texto;
    }
  }
  return linhas.join(QLatin1Char('\n'));
}

double TEstMotor::CalcValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo,
                                                      double Percentual, int Ano, int Mes) {
  return EstCalcValorVendaProduto(*this, Produto, Convenio, Metodo, Percentual, Ano, Mes);
}

// Both percentages apply to the original value and do not build on each other: 200.00 with 10
// percent added and 5 percent discounted gives 200 + 20 - 10 = 210.00. The sum is made in long
// double and narrowed once at the end.
double TEstMotor::CalculaVlrTotalItem(double Valor, double PercAcrescimo, double PercDesconto) const {
  const long double v = Valor;
  return static_cast<double>(v + v * PercAcrescimo / 100.0L - v * PercDesconto / 100.0L);
}

// ---------------------------------------------------------------------------------------
// Deleted-item log and returns

bool TEstMotor::GeraLogExclusaoDeItens(int Control, int Produto) {
  return geraLogExclusao(Control, Produto, nullptr);
}

bool TEstMotor::GeraLogExclusaoDeItensCodebar(int Control, int Produto, const QString& Lote) {
  return geraLogExclusao(Control, Produto, &Lote);
}

// Notes an item that is about to be deleted, with the sub-stock and the date from which its
// product must be rebuilt. Everything is read from the item itself, so the call has to come before
// ExcluiItemEstMoviquantidade. A null lote selects the plain log, otherwise the lot is stored as
// well.
bool TEstMotor::geraLogExclusao(int control, int produto, const QString* lote) {
  int subestoque = 0;
  {
    auto ds = createSimpleDS(kItemDoProduto, {control, produto});
    if (!ds->Active()) return recusa(QStringLiteral("o item do produto %1 no movimento %2").arg(produto).arg(control), LastError());
    if (ds->IsEmpty()) return false;
    ds->First();
    const bool entrada = IsEntrada(GetTPOperacao(ds->Fields(2)->AsString()));
    const TResposta devolucao = entrada ? notaDevolucao(control) : TResposta{};
    if (devolucao.falhou())
      return recusa(QStringLiteral("se o movimento %1 é uma nota de devolução").arg(control), devolucao.motivo);
    // The same choice as in posting: the destination for an entry, the origin for an exit or a
    // return invoice. It has to agree with it, or the later rebuild would correct another
    // sub-stock.
    subestoque = entrada && !devolucao.valor ? ds->Fields(1)->AsInteger() : ds->Fields(0)->AsInteger();
  }
  bool ok = false;
  const QDate dataMovimento = ResultValue(kDataDoItem, {produto, control}, QMetaType::QDate, &ok).toDate();
  if (!ok) return recusa(QStringLiteral("a data do item do produto %1 no movimento %2").arg(produto).arg(control), LastError());
  // Without a date there is no month to rebuild from, so no entry is written.
  if (!dataMovimento.isValid()) return false;
  const int seq = GeraProximoRegistro(QStringLiteral("GEN_ESTMOVIQUANTIDADE_EXCLUSAO"), 1);
  const QVariantList args{seq, control, produto, GetLogId(), subestoque, FormatDateDB(dataMovimento)};
  if (!lote) return ExecQuery(kInsereExclusao, args);
  return zq::sql::Executar(Connection(), Format(kInsereExclusaoCodebar, args), {{QString(), *lote}}, &FLastError);
}

// Removes only the row. The balances still include the item until its log entry has been
// reprocessed.
bool TEstMotor::ExcluiItemEstMoviquantidade(int Item) { return ExecQuery(kApagaItem, {Item}); }

bool TEstMotor::ExcluiItemsExcluidos(int Control) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  return excluiItensExcluidos(Control);
}

bool TEstMotor::excluiItensExcluidos(int Control) {
  // The entries go only once they are reprocessed.
  zq::sql::Transacao transacao(Connection());
  // In bar code mode there are no balances to rebuild, so the entries are deleted directly.
  if (!controlaCodigoBarras() && !reprocessaItensExcluidos(Control)) return false;
  return ExecQuery(kApagaExclusoes, {Control}) && transacao.Commit(&FLastError);
}

bool TEstMotor::DevolveItem(int Item, double Quantidade) {
  // Written as a negation so that a quantity that is not a number is refused along with zero and
  // negative ones.
  if (!(Quantidade > 0)) return false;
  const int id = GeraProximoRegistro(QStringLiteral("GEN_EST_DEVOLUCOES_ID"), 1);
  // Only records the return. The item's own total and the stock change with
  // AtualizaDevolucaoESTMOVIQUANTIDADE, which counts a return once its REG_CONFIRMADO is 'T'.
  return ExecQuery(kInsereDevolucao, {id, Item, FormatDateDB(QDate::currentDate()), sql(Quantidade), GetLogId()});
}

// Brings an item in line with its confirmed returns: the total is summed anew from the return
// records, written to the item, and the product is rebuilt from the item's competence. As the
// total replaces the old one instead of being added to it, repeating the call gives the same
// result.
bool TEstMotor::AtualizaDevolucaoESTMOVIQUANTIDADE(int Item) {
  TOperacaoLonga operacaoLonga(*this);
  if (operacaoLonga.Recusada()) return recusaOcupado();
  int produto = 0, mes = 0, ano = 0, subestoque = 0;
  {
    auto ds = createSimpleDS(kCompetenciaDoItem, {Item});
    if (!ds->Active()) return recusa(QStringLiteral("o item %1").arg(Item), LastError());
    if (ds->IsEmpty()) return false;
    produto = ds->Fields(0)->AsInteger();
    mes = ds->Fields(1)->AsInteger();
    ano = ds->Fields(2)->AsInteger();
    // The sub-stock the item moved, as posting chose it.
    const bool entrada = IsEntrada(GetTPOperacao(ds->Fields(5)->AsString()));
    const TResposta devolucao = entrada ? notaDevolucao(ds->Fields(6)->AsInteger()) : TResposta{};
    if (devolucao.falhou())
      return recusa(QStringLiteral("se o movimento do item %1 é uma nota de devolução").arg(Item), devolucao.motivo);
    subestoque = entrada && !devolucao.valor ? ds->Fields(4)->AsInteger() : ds->Fields(3)->AsInteger();
  }
  bool ok = false;
  // Rounding to four decimals removes the noise of summing binary fractions, so that 0.1 and 0.2
  // are stored as 0.3.
  const double devolvido =
      ArredondaValor(ResultValue(kTotalDevolvido, {Item}, QMetaType::Double, &ok).toDouble(), 4);
  if (!ok) return recusa(QStringLiteral("as devoluções do item %1").arg(Item), LastError());
  // Locked before the transaction opens, as in posting, so the rebuild reads what the previous
  // holder committed.
  if (!travaDesde(ano, mes)) return Informa(LastError()), false;
  zq::sql::Transacao transacao(Connection());
  if (!ExecQuery(kAtualizaDevolvida, {sql(devolvido), Item})) return false;
  // The item's new total and the balances depend on each other, so they share the commit. The
  // average cost is renewed and sale prices are left unchanged.
  if (!reprocessaEstoque(produto, subestoque, ano, mes, true, false)) return false;
  return transacao.Commit(&FLastError);
}

// With bar codes an item stands for one unit, so a return sets the quantity to 1 instead of
// summing records. The statement is returned for the caller to run.
QString TEstMotor::AtualizaDevolucaoEstmoviquantidadeCB(int Item) {
  return Format(kDevolvidaCodebar, {Item});
}

double TEstMotor::GetTotalDevolvido(int Item) {
  // Read as currency: four decimals.
  return ArredondaValor(ResultValue(kTotalDevolvido, {Item}, QMetaType::Double).toDouble(), 4);
}
