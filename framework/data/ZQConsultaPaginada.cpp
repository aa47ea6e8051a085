#include "ZQConsultaPaginada.h"

#include "ZQHost.h"
#include "ZQSql.h"

#include <QSqlField>
#include <algorithm>

namespace {
const QString kValor = QStringLiteral("ZQ_PAG_V");
const QString kChave = QStringLiteral("ZQ_PAG_K");
const QString kExato = QStringLiteral("ZQ_PAG_EXATO");
// The collation of a column of one table; empty when it cannot be told.
const QString kColacao = QStringLiteral(
    "SELECT TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF "
    "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
    "JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
    "AND C.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
    "WHERE RF.RDB$RELATION_NAME = :TABELA AND RF.RDB$FIELD_NAME = :COLUNA");
}  // namespace

TZQConsultaPaginada::TZQConsultaPaginada(QObject* parent) : QObject(parent) {}

void TZQConsultaPaginada::SetConnection(const QSqlDatabase& db) {
  FDb = db;
  FTemDb = true;
}

QSqlDatabase TZQConsultaPaginada::Connection() const {
  if (FTemDb) return FDb;
  TFrmConecta* host = zq::Host();
  return host ? host->SQLCnPrincipal() : QSqlDatabase();
}

void TZQConsultaPaginada::Setup(const QString& colunas, const QString& from, const QString& filtro,
                                const QString& chave) {
  Fecha();
  FColunas = colunas;
  FFrom = from;
  FFiltro = filtro;
  FChave = chave.toUpper();
  FOrdem.clear();
  FExprOrdem.clear();
  FOrdemExata = false;
  FDesc = false;
  FCampos.clear();
  FEscalas.clear();
  FTipos.clear();
  FInsensiveis.clear();
}

void TZQConsultaPaginada::SetFiltro(const QString& filtro) {
  Fecha();
  FFiltro = filtro;
}

void TZQConsultaPaginada::SetParam(const QString& name, const QVariant& value) {
  for (auto& p : FParams)
    if (p.first.compare(name, Qt::CaseInsensitive) == 0) {
      p.second = value;
      return;
    }
  FParams.append({name, value});
}

void TZQConsultaPaginada::Fecha() {
  const bool mudou = FAtiva || !FLinhas.isEmpty();
  FLinhas.clear();
  FAtiva = FNoInicio = FNoFim = false;
  if (mudou) emit Recarregada();
}

bool TZQConsultaPaginada::porChave() const { return FOrdem.isEmpty() || FOrdem == FChave; }

int TZQConsultaPaginada::coluna(const QString& campo) const { return int(FCampos.indexOf(campo.toUpper())); }

QVariant TZQConsultaPaginada::Valor(int linha, const QString& campo) const { return Valor(linha, coluna(campo)); }

QVariant TZQConsultaPaginada::Valor(int linha, int col) const {
  if (linha < 0 || linha >= FLinhas.size() || col < 0) return {};
  return FLinhas[linha].value(col);
}

int TZQConsultaPaginada::LinhaDaChave(const QVariant& chave) const {
  const int k = coluna(FChave);
  for (int i = 0; i < FLinhas.size(); ++i)
    if (FLinhas[i].value(k) == chave) return i;
  return -1;
}

// "Maiores" reads ascending, "Menores" descending; NULL is below every value.
QString TZQConsultaPaginada::ordemSql(Lado lado) const {
  const QString dir = lado == Lado::Menores ? QStringLiteral(" DESC") : QString();
  if (porChave()) return FChave + dir;
  return FExprOrdem + dir + QStringLiteral(", ") + FChave + dir;
}

// A NUMERIC value travels as text so that the column compares with the value it gave, not
// with a double the driver truncates to the column's scale. A DOUBLE PRECISION value travels
// as the double itself: Firebird's reading of a double's text is not always the same double.
QVariant TZQConsultaPaginada::valorDeBusca(const QVariant& v, int col) const {
  const int escala = FEscalas.value(col, -1);
  if (escala <= 0 || v.isNull()) return v;
  return QString::number(v.toDouble(), 'f', escala);
}

bool TZQConsultaPaginada::leTrecho(const QString& condicao, Lado lado, const QList<std::pair<QString, QVariant>>& extra,
                                   int n, QList<QVariantList>* out, QString* error) {
  QStringList onde;
  if (!FFiltro.trimmed().isEmpty()) onde << QLatin1Char('(') + FFiltro + QLatin1Char(')');
  if (!condicao.isEmpty()) onde << condicao;
  const QString colunas =
      FOrdemExata ? FColunas + QStringLiteral(", CAST(%1 AS VARCHAR(30)) AS %2").arg(FOrdem, kExato) : FColunas;
  const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 ROWS %5")
                          .arg(colunas, FFrom,
                               onde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + onde.join(QStringLiteral(" AND ")),
                               ordemSql(lado))
                          .arg(n);
  QList<std::pair<QString, QVariant>> binds;
  const QStringList usados = zq::sql::Parametros(sql);
  for (const auto& p : FParams + extra)
    if (usados.contains(p.first, Qt::CaseInsensitive)) binds.append(p);
  zq::sql::Linhas l;
  if (!zq::sql::Selecionar(Connection(), sql, binds, &l, error)) return false;
  if (FCampos.isEmpty()) {
    for (int i = 0; i < l.record.count(); ++i) {
      const QSqlField f = l.record.field(i);
      if (f.name().compare(kExato, Qt::CaseInsensitive) == 0) continue;
      FCampos << f.name().toUpper();
      FTipos << f.metaType().id();
      FEscalas << (f.metaType().id() == QMetaType::Double ? qMax(0, f.precision()) : -1);
      if (FCampos.last() == FChave)
        FChaveSemIndice = FChave + (f.metaType().id() == QMetaType::QString ? QStringLiteral(" || ''") : QStringLiteral(" + 0"));
    }
  }
  for (auto& r : l.rows) out->append(std::move(r));
  return true;
}

// Up to n rows beyond the anchor on one side, nearest first (from the edge without one).
// A NULL sort value is split into its own statement, so that each keeps a range on the index.
bool TZQConsultaPaginada::le(Lado lado, const QVariantList* ancora, int n, QList<QVariantList>* out, QString* error) {
  out->clear();
  if (!ancora) return leTrecho({}, lado, {}, n, out, error);
  const bool maiores = lado == Lado::Maiores;
  const QVariant k = ancora->value(coluna(FChave));
  const QString op = maiores ? QStringLiteral(">") : QStringLiteral("<");
  if (porChave()) return leTrecho(QStringLiteral("%1 %2 :%3").arg(FChave, op, kChave), lado, {{kChave, k}}, n, out, error);
  // The tie on the key is a filter: as an index condition it would OR a range of the key
  // with the range of the column, a bitmap of most of the table.
  const QString ck = QStringLiteral("%1 %2 :%3").arg(FChaveSemIndice, op, kChave);
  const int cs = coluna(FOrdem);
  // A time of day or timestamp goes back as its exact text: the driver keeps milliseconds
  // of the ten-thousandths Firebird stores.
  const QVariant v = FOrdemExata ? ancora->value(FCampos.size()) : ancora->value(cs);
  QList<std::pair<QString, QString>> trechos;  // condition, and whether it binds the value
  if (v.isNull()) {
    trechos.append({QStringLiteral("%1 IS NULL AND %2").arg(FOrdem, ck), {}});
    if (maiores) trechos.append({QStringLiteral("%1 IS NOT NULL").arg(FOrdem), {}});
  } else {
    // (a parameter cast straight to a time type would be bound as one, to the millisecond)
    const QString pv = FOrdemExata ? QStringLiteral("CAST(CAST(:%1 AS VARCHAR(30)) AS %2)")
                                         .arg(kValor, FTipos.value(cs) == QMetaType::QTime ? QStringLiteral("TIME")
                                                                                            : QStringLiteral("TIMESTAMP"))
                       : FEscalas.value(cs, -1) > 0 ? QStringLiteral("CAST(:%1 AS VARCHAR(40))").arg(kValor)
                                                    : QLatin1Char(':') + kValor;
    trechos.append({QStringLiteral("%1 %2= %3 AND (%1 %2 %3 OR %4)").arg(FExprOrdem, op, pv, ck), pv});
    if (!maiores) trechos.append({QStringLiteral("%1 IS NULL").arg(FOrdem), {}});
  }
  for (const auto& [condicao, usaValor] : trechos) {
    QList<std::pair<QString, QVariant>> extra;
    if (condicao.contains(kChave)) extra.append({kChave, k});
    if (!usaValor.isEmpty()) extra.append({kValor, FOrdemExata ? v : valorDeBusca(v, cs)});
    QList<QVariantList> parte;
    if (!leTrecho(condicao, lado, extra, n - int(out->size()), &parte, error)) return false;
    *out += parte;
    if (out->size() >= n) break;
  }
  return true;
}

bool TZQConsultaPaginada::recarrega(QList<QVariantList> linhas, bool inicio, bool fim, QString* error,
                                    const QString& erro) {
  FLinhas.clear();
  FAtiva = erro.isEmpty();
  FErro = erro;
  if (error && !erro.isEmpty()) *error = erro;
  if (FAtiva) {
    FLinhas = std::move(linhas);
    FNoInicio = inicio;
    FNoFim = fim;
  } else {
    FNoInicio = FNoFim = false;
  }
  emit Recarregada();
  return FAtiva;
}

bool TZQConsultaPaginada::Abre(QString* error) {
  QList<QVariantList> l;
  QString erro;
  le(FDesc ? Lado::Menores : Lado::Maiores, nullptr, TamanhoBloco, &l, &erro);
  const bool fim = l.size() < TamanhoBloco;
  return recarrega(std::move(l), true, fim, error, erro);
}

bool TZQConsultaPaginada::Ultimo(QString* error) {
  QList<QVariantList> l;
  QString erro;
  le(FDesc ? Lado::Maiores : Lado::Menores, nullptr, TamanhoBloco, &l, &erro);
  std::reverse(l.begin(), l.end());
  const bool inicio = l.size() < TamanhoBloco;
  return recarrega(std::move(l), inicio, true, error, erro);
}

bool TZQConsultaPaginada::SetOrdem(const QString& campo, bool descendente, QString* error) {
  FOrdem = campo.toUpper();
  FExprOrdem = FOrdem;
  FOrdemExata = false;
  FDesc = descendente;
  if (!porChave()) {
    // The columns' types, learnt from a read of none of the rows.
    if (FCampos.isEmpty()) {
      QList<QVariantList> nada;
      QString erro;
      if (!leTrecho(QStringLiteral("1 = 0"), Lado::Maiores, {}, 1, &nada, &erro)) return recarrega({}, false, false, error, erro);
    }
    const int tipo = FTipos.value(coluna(FOrdem), QMetaType::UnknownType);
    FOrdemExata = tipo == QMetaType::QDateTime || tipo == QMetaType::QTime;
    // Firebird orders text of a case- or accent-insensitive collation apart from the way it
    // compares it (equal values in groups of their spelling): such a column is ordered and
    // compared in the plain Unicode order, which agree.
    if (tipo == QMetaType::QString && !FFrom.contains(QLatin1Char(' '))) {
      // Learnt once per column: a sort clicked again asks the catalogue no more.
      auto it = FInsensiveis.constFind(FOrdem);
      if (it == FInsensiveis.constEnd()) {
        zq::sql::Linhas c;
        QString erro;
        bool insensivel = false;
        if (zq::sql::Selecionar(Connection(), kColacao,
                                {{QStringLiteral("TABELA"), FFrom.trimmed().toUpper()}, {QStringLiteral("COLUNA"), FOrdem}},
                                &c, &erro) &&
            !c.rows.isEmpty()) {
          const QString nome = c.rows.first().value(0).toString().toUpper();
          insensivel =
              nome.contains(QLatin1String("_CI")) || nome.contains(QLatin1String("_AI")) || nome == QLatin1String("PT_BR");
          it = FInsensiveis.insert(FOrdem, insensivel);
        }
      }
      if (it != FInsensiveis.constEnd() && it.value()) FExprOrdem = FOrdem + QStringLiteral(" COLLATE UNICODE");
    }
  }
  return Abre(error);
}

bool TZQConsultaPaginada::AbreEm(const QVariant& chave, QString* error, const QVariantList& estava) {
  FChaveDoLugar.clear();
  QList<QVariantList> linha;
  QString erro;
  if (!leTrecho(QStringLiteral("%1 = :%2").arg(FChave, kChave), Lado::Maiores, {{kChave, chave}}, 1, &linha, &erro))
    return recarrega({}, false, false, error, erro);
  const Lado adiante = FDesc ? Lado::Menores : Lado::Maiores;
  const Lado atras = FDesc ? Lado::Maiores : Lado::Menores;
  QList<QVariantList> depois, antes;
  if (linha.isEmpty()) {
    // Gone: the rows after and before where it stood, read from its values.
    if (estava.size() < FCampos.size() || FCampos.isEmpty()) return Abre(error);
    if (!le(adiante, &estava, TamanhoBloco, &depois, &erro) || !le(atras, &estava, TamanhoBloco, &antes, &erro))
      return recarrega({}, false, false, error, erro);
    if (depois.isEmpty() && antes.isEmpty()) return Abre(error);
    std::reverse(antes.begin(), antes.end());
    const QVariant lugar = (depois.isEmpty() ? antes.last() : depois.first()).value(coluna(FChave));
    const bool ok = recarrega(antes + depois, antes.size() < TamanhoBloco, depois.size() < TamanhoBloco, error, erro);
    if (ok) FChaveDoLugar = lugar;
    return ok;
  }
  if (!le(adiante, &linha.first(), TamanhoBloco - 1, &depois, &erro) ||
      !le(atras, &linha.first(), TamanhoBloco, &antes, &erro))
    return recarrega({}, false, false, error, erro);
  const bool fim = depois.size() < TamanhoBloco - 1;
  const bool inicio = antes.size() < TamanhoBloco;
  std::reverse(antes.begin(), antes.end());
  const bool ok = recarrega(antes + linha + depois, inicio, fim, error, erro);
  if (ok) FChaveDoLugar = chave;
  return ok;
}

bool TZQConsultaPaginada::LeBloco(bool adiante, QList<QVariantList>* linhas, QString* error) {
  linhas->clear();
  if (!FAtiva) return false;
  const bool maiores = adiante != FDesc;
  const QVariantList* ancora = FLinhas.isEmpty() ? nullptr : adiante ? &FLinhas.last() : &FLinhas.first();
  QString erro;
  if (!le(maiores ? Lado::Maiores : Lado::Menores, ancora, TamanhoBloco, linhas, &erro)) {
    FErro = erro;
    if (error) *error = erro;
    return false;
  }
  if (!adiante) std::reverse(linhas->begin(), linhas->end());
  return true;
}

void TZQConsultaPaginada::Anexa(const QList<QVariantList>& linhas) {
  FLinhas += linhas;
  if (linhas.size() < TamanhoBloco) FNoFim = true;
}

void TZQConsultaPaginada::Antepoe(const QList<QVariantList>& linhas) {
  FLinhas = linhas + FLinhas;
  if (linhas.size() < TamanhoBloco) FNoInicio = true;
}

void TZQConsultaPaginada::DescartaInicio(int n) {
  if (n <= 0) return;
  FLinhas.remove(0, qMin(n, Linhas()));
  FNoInicio = false;
}

void TZQConsultaPaginada::DescartaFim(int n) {
  if (n <= 0) return;
  n = qMin(n, Linhas());
  FLinhas.remove(Linhas() - n, n);
  FNoFim = false;
}
