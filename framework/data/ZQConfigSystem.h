#pragma once
// TConfigSystem: one keyed configuration value (table GLO_CONFIG_SYSTEM), addressed by table,
// key, system number, record code and extra text (the last two often empty).

#include <QSqlDatabase>
#include <QString>

class TConfigSystem {
 public:
  TConfigSystem(QSqlDatabase db, QString tabela, QString chave, int sistema, QString registro = QString(),
                QString extra = QString());

  // The stored value; "" when there is none (Existe() tells them apart).
  QString GetValor() const;
  bool Existe() const;
  // Stores the value (insert or update); false with LastError on failure.
  bool SetValor(const QString& valor);
  bool Excluir();
  QString LastError() const { return FLastError; }

 private:
  QSqlDatabase FDb;
  QString FTabela, FChave, FRegistro, FExtra;
  int FSistema;
  mutable QString FLastError;
};
