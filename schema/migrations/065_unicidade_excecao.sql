-- The exception an upgrade raises to refuse itself with a message of its own (naming the rows
-- a person must put right before the upgrade can run).
CREATE EXCEPTION ZQ_ATUALIZACAO_RECUSADA 'A atualização do banco de dados foi recusada.';
