#pragma once
// How many statements this process has prepared: a Query run again with the same text reuses its
// prepared statement, so a loop that reuses its queries adds nothing per row. For tests and benches.
namespace db {

int statementsPrepared();

}  // namespace db
