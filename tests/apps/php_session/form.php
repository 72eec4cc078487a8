<?php
// A form whose token lives in the PHP session, on an EUC-JP page that names its code in the
// HTTP header only. The label is "お名前" in EUC-JP, written as bytes.
session_start();
$_SESSION['token'] = bin2hex(random_bytes(16));
header('Content-Type: text/html; charset=EUC-JP');
?>
<html><head><title>PHP session</title></head><body>
<form action="check.php" method="post">
<input type="hidden" name="token" value="<?= $_SESSION['token'] ?>">
<?= "\xA4\xAA\xCC\xBE\xC1\xB0" ?> <input type="text" name="name">
<input type="submit" name="send" value="send">
</form></body></html>
